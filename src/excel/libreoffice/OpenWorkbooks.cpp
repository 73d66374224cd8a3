#include "OpenWorkbooks.h"

#include "Document.h"

#include <algorithm>

namespace lo {

namespace {

bool activatedEarlier(const std::shared_ptr<Document>& a, const std::shared_ptr<Document>& b) {
    return a->activation() < b->activation();
}

} // namespace

void OpenWorkbooks::forgetClosed() const {
    const auto last = std::max_element(m_documents.begin(), m_documents.end(), activatedEarlier);
    const bool activeClosed = last != m_documents.end() && !(*last)->isOpen();
    std::erase_if(m_documents, [](const auto& document) { return !document->isOpen(); });
    // As Excel: closing the active workbook activates the one opened last of the rest.
    if (activeClosed && !m_documents.empty())
        m_documents.back()->markActive();
}

std::vector<std::shared_ptr<Document>> OpenWorkbooks::documents() const {
    forgetClosed();
    return m_documents;
}

void OpenWorkbooks::add(std::shared_ptr<Document> document) {
    document->markActive();
    m_documents.push_back(std::move(document));
}

std::shared_ptr<Document> OpenWorkbooks::active() const {
    forgetClosed();
    const auto last = std::max_element(m_documents.begin(), m_documents.end(), activatedEarlier);
    return last == m_documents.end() ? nullptr : *last;
}

void OpenWorkbooks::closeAll() {
    forgetClosed();
    while (!m_documents.empty()) {
        m_documents.back()->close();
        m_documents.pop_back();
    }
}

void OpenWorkbooks::releaseAll() {
    for (const auto& document : m_documents)
        document->release();
    m_documents.clear();
}

} // namespace lo
