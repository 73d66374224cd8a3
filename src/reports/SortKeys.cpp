#include "SortKeys.h"

ReportList::SortKey joinedTextKey(std::vector<int> columns) {
    return {[columns = std::move(columns)](const ReportList& list, int row) {
                QString key;
                for (size_t i = 0; i < columns.size(); ++i) {
                    if (i > 0)
                        key += QStringLiteral(" - ");
                    key += list.text(row, columns[i]);
                }
                return key;
            },
            {}};
}

ReportList::SortKey numberKey(int column) {
    return {{}, [column](const ReportList& list, int row) {
                return list.text(row, column).trimmed().toLongLong();
            }};
}
