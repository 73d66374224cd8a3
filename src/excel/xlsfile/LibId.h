#pragma once

#include <QString>

namespace xlsfile {

// What a reference's LibId "*\G{GUID}#major.minor#lcid#path#name" says, as the VBA editor's
// Reference object gives it: Guid with braces in upper case; versions are hexadecimal in the LibId.
struct LibId {
    QString guid; // empty when the text is no type library LibId (a project reference)
    int major = 0;
    int minor = 0;
};

LibId parseLibId(const QString& text);

} // namespace xlsfile
