#pragma once

// The one place that pulls in the UNO basics; only this engine's sources include it.

#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <initializer_list>
#include <QString>
#include <rtl/ustring.hxx>

namespace css = com::sun::star;

namespace lo {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

inline QString toQString(const rtl::OUString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

inline rtl::OUString toOUString(const QString& text) {
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), text.size());
}

// A file URL for a local path, as LibreOffice expects it.
rtl::OUString fileUrl(const QString& path);

// What the user reads when a workbook's window was closed by hand and the engine runs on.
QString closedDocumentMessage();

// The message of a UNO exception, for our own German messages; a failure that means the
// document's window was closed by hand gets a German message of its own.
QString unoMessage(const css::uno::Exception& e);

// The SDK's Sequence has no initializer-list constructor.
template <typename T> Sequence<T> sequenceOf(std::initializer_list<T> items) {
    return Sequence<T>(items.begin(), static_cast<sal_Int32>(items.size()));
}

template <typename T> T propertyAs(const Any& value) {
    T result{};
    value >>= result;
    return result;
}

} // namespace lo
