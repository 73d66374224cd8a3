#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// How the VBA editor answers questions about a code module's text, so that every engine gives the
// same line numbers as Excel's CodeModule object.
//
// Lines
// - The text splits into lines at CR LF, LF or a lone CR; a final line break opens no new line.
//   Lines are numbered from 1, as in the editor.
// - A line that ends in a blank or tab followed by "_" (trailing blanks allowed) continues onto the
//   next line; the lines so joined form one statement, named by its first line.
//
// Statements, judged by their text without leading blanks
// - blank: nothing left; comment: begins with "'" or the word Rem; "#Const" counts as a comment,
//   since the editor puts compilation constants above a procedure into that procedure.
// - procedure header: any of Public, Private, Friend, Static, then Sub, Function, Property Get,
//   Property Let or Property Set, then the name (letters, digits, "_"; a type suffix such as "$"
//   ends it). Words compare without regard to case. "Declare Function" is a declaration.
// - procedure end: End Sub, End Function or End Property.
// - A line may hold several statements separated by ":" (outside string literals, before a
//   comment), so "Sub A(): End Sub" is a whole procedure of one line. A header counts only as
//   the first statement of its line.
//
// Sections
// - The declarations section runs from line 1 to the last line of the last statement that is
//   neither blank nor a comment before the first procedure header; without procedures it is the
//   whole module. CountOfDeclarationLines is its number of lines.
// - A procedure's span starts right after the declarations section (the first procedure) or right
//   after the previous procedure's end, so blank and comment lines above a header belong to the
//   procedure below them. It ends with its End line; the last procedure's span runs to the last
//   line of the module. A procedure without End runs to the end of the module; a header inside an
//   open procedure is not a new procedure.
// - ProcStartLine is the span's first line, ProcBodyLine the header's first line, ProcCountLines
//   the span's number of lines. Names compare without regard to case; kind Proc stands for Sub and
//   Function, the property kinds each for their own.
//
// Refusals (the editor raises)
// - ProcOfLine for a line outside the module or inside the declarations section;
// - a procedure name with that kind that the module does not have;
// - Lines with a start outside the module or a negative count. A count reaching past the end
//   gives the lines up to the end; Lines joins its lines with CR LF.
namespace vba {

// The procedure kinds as the VBA extensibility library numbers them (vbext_ProcKind).
enum class ProcKind { Proc = 0, Let = 1, Set = 2, Get = 3 };

// A question the editor refuses to answer; message() is the editor's German text.
class CodeModuleError : public std::runtime_error {
public:
    explicit CodeModuleError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class CodeModuleText {
public:
    // text: what the editor shows (see editorText for a module's source as stored in a file).
    explicit CodeModuleText(const QString& text = QString());

    int countOfLines() const { return static_cast<int>(m_lines.size()); }
    int countOfDeclarationLines() const { return m_declarationLines; }
    QString procOfLine(int line, ProcKind* kind) const;
    int procStartLine(const QString& name, ProcKind kind) const;
    int procBodyLine(const QString& name, ProcKind kind) const;
    int procCountLines(const QString& name, ProcKind kind) const;
    QString lines(int start, int count) const;

private:
    struct Procedure {
        QString name;
        ProcKind kind;
        int start; // first line of the span
        int body;  // first line of the header
        int end;   // last line of the span
    };

    void findProcedures();
    const Procedure& procedure(const QString& name, ProcKind kind) const;

    QStringList m_lines;
    int m_declarationLines = 0;
    std::vector<Procedure> m_procedures;
};

// The editor's text of a module whose source comes from a workbook file: the hidden "Attribute"
// lines that VBA keeps in the stored source (module name, procedure descriptions, ...) are left
// out; the other lines are joined with CR LF.
QString editorText(const QString& rawModuleSource);

// Splits at CR LF, LF or a lone CR; a final line break opens no new line.
QStringList splitLines(const QString& text);

} // namespace vba
