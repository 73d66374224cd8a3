#include "ReportLists.h"

ReportLists::ReportLists() {
    for (const ListDescription& description : listDescriptions())
        m_lists.push_back(std::make_unique<ReportList>(description.columns()));
}

void ReportLists::clear() {
    for (const auto& list : m_lists)
        list->clear();
}
