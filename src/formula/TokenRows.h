#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TExcelFormula;

// One row of the token table that the parser window and the command line print.
struct TokenRow {
    int index; // from 1
    QString type;
    QString subtype; // empty for enNothing
    QString value;
    int level; // nesting depth of the token, for its tree line
};

// The "Token Tree" cell: "|", " |" per nesting level, then the value. Made when shown, so that a
// deeply nested formula costs memory in its length, not in its length times its depth.
QString tokenTree(const TokenRow& row);

// "Index", "Type", "Subtype", "Token", "Token Tree".
const QStringList& tokenRowHeaders();

// A Start is printed at the level outside the group it opens, the tokens inside one level
// deeper; a Stop returns to its Start's level and never takes the level below 0.
std::vector<TokenRow> tokenRows(const TExcelFormula& formula);
