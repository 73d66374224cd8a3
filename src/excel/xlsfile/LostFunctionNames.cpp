#include "LostFunctionNames.h"

#include "ByteReader.h"

#include <algorithm>
#include <map>
#include <optional>

namespace xlsfile {

namespace {

// Argument counts of the functions with a fixed count (tFunc), by Excel's function index.
const std::map<int, int>& fixedArities() {
    static const std::map<int, int> arities = [] {
        std::map<int, int> a;
        for (int i : {10, 19, 34, 35, 63, 74, 221})
            a[i] = 0;
        for (int i : {2,   3,   15,  16,  17,  18,  20,  21,  22,  23,  24,  25,  26,  32,  33,
                      38,  67,  68,  69,  71,  72,  73,  75,  76,  77,  83,  86,  98,  99,  105,
                      111, 112, 113, 114, 118, 121, 126, 127, 128, 129, 130, 131, 140, 141, 162,
                      163, 164, 184, 190, 198, 211, 214, 215, 229, 230, 231, 232, 233, 234, 244,
                      261, 271, 279, 283, 284, 294, 296, 298, 342, 343, 347, 352, 360})
            a[i] = 1;
        for (int i : {27,  30,  39,  48,  97,  117, 165, 212, 213, 252, 274, 275, 276,
                      285, 288, 299, 303, 304, 305, 306, 307, 308, 310, 311, 312, 313,
                      314, 315, 325, 326, 327, 328, 331, 332, 337, 346, 353})
            a[i] = 2;
        for (int i :
             {31,  40,  41,  42,  43,  44,  45,  47,  61,  65,  66,  142, 189, 195, 196, 199, 210,
              235, 277, 278, 280, 281, 282, 287, 290, 291, 292, 295, 297, 300, 301, 309, 351})
            a[i] = 3;
        for (int i : {119, 143, 207, 273, 286, 289, 293, 302, 316, 350})
            a[i] = 4;
        return a;
    }();
    return arities;
}

// An operand on the stack: a lone tName's 1-based NAME index and token position, else 0.
struct Operand {
    int name = 0;
    qsizetype position = 0;
};

// What one token does to the operand stack.
struct Effect {
    int pops = 0;
    bool pushes = false;
};

class TokenWalk {
public:
    TokenWalk(QByteArrayView tokens, const QList<NameFact>& names, int biffVersion)
        : m_reader(tokens), m_names(names), m_biff8(biffVersion >= 8) {}

    std::optional<QStringList> run() {
        while (!m_reader.atEnd()) {
            if (!step())
                return std::nullopt;
        }
        std::sort(m_found.begin(), m_found.end());
        QStringList names;
        for (const auto& found : m_found)
            names.append(found.second);
        return names;
    }

private:
    // One token; false for a token this walk does not know.
    bool step() {
        const qsizetype position = m_reader.pos();
        const quint8 ptg = m_reader.u8();
        if (ptg < 0x20)
            return baseToken(ptg);
        const quint8 base = (ptg & 0x1F) | 0x20;
        switch (base) {
        case 0x20: // tArray
            m_reader.skip(7);
            return push();
        case 0x21: { // tFunc
            const int index = m_reader.u16() & 0x7FFF;
            const auto arity = fixedArities().find(index);
            if (arity == fixedArities().end())
                return false;
            return apply({arity->second, true});
        }
        case 0x22: { // tFuncVar
            const int count = m_reader.u8() & 0x7F;
            const int index = m_reader.u16() & 0x7FFF;
            if (count > m_stack.size())
                return false;
            if (index == 255 && count > 0)
                noteCall(m_stack[m_stack.size() - count]);
            return apply({count, true});
        }
        case 0x23: { // tName
            const int index = m_reader.u16();
            m_reader.skip(m_biff8 ? 2 : 12);
            m_stack.append({index, position});
            return true;
        }
        case 0x24: // tRef
        case 0x2A: // tRefErr
        case 0x2C: // tRefN
            m_reader.skip(m_biff8 ? 4 : 3);
            return push();
        case 0x25: // tArea
        case 0x2B: // tAreaErr
        case 0x2D: // tAreaN
            m_reader.skip(m_biff8 ? 8 : 6);
            return push();
        case 0x26: // tMemArea, tMemErr, tMemNoMem: the subexpression after them gives the value
        case 0x27:
        case 0x28:
            m_reader.skip(6);
            return true;
        case 0x29: // tMemFunc, tMemAreaN, tMemNoMemN
        case 0x2E:
        case 0x2F:
            m_reader.skip(2);
            return true;
        case 0x39: // tNameX
            m_reader.skip(m_biff8 ? 6 : 24);
            return push();
        case 0x3A: // tRef3d
        case 0x3C: // tRefErr3d
            m_reader.skip(m_biff8 ? 6 : 17);
            return push();
        case 0x3B: // tArea3d
        case 0x3D: // tAreaErr3d
            m_reader.skip(m_biff8 ? 10 : 20);
            return push();
        default:
            return false;
        }
    }

    bool baseToken(quint8 ptg) {
        if (ptg >= 0x03 && ptg <= 0x11) // binary operators
            return apply({2, true});
        if (ptg >= 0x12 && ptg <= 0x15) // unary operators, parentheses
            return apply({1, true});
        switch (ptg) {
        case 0x16: // tMissArg
            return push();
        case 0x17: { // tStr
            const int count = m_reader.u8();
            const bool wide = m_biff8 && (m_reader.u8() & 0x01);
            m_reader.skip(qsizetype(count) * (wide ? 2 : 1));
            return push();
        }
        case 0x19: { // tAttr: no operand of its own (a SUM of one argument keeps it)
            const quint8 kind = m_reader.u8();
            const int count = m_reader.u16();
            if (kind & 0x04) // choose: a jump table
                m_reader.skip((qsizetype(count) + 1) * 2);
            return true;
        }
        case 0x1C: // tErr
        case 0x1D: // tBool
            m_reader.skip(1);
            return push();
        case 0x1E: // tInt
            m_reader.skip(2);
            return push();
        case 0x1F: // tNum
            m_reader.skip(8);
            return push();
        default: // tExp, tTbl (shared and table formulas) and unknown tokens
            return false;
        }
    }

    bool push() { return apply({0, true}); }

    bool apply(Effect effect) {
        if (effect.pops > m_stack.size())
            return false;
        m_stack.resize(m_stack.size() - effect.pops);
        if (effect.pushes)
            m_stack.append(Operand{});
        return true;
    }

    void noteCall(const Operand& first) {
        if (first.name < 1 || first.name > m_names.size())
            return;
        const NameFact& name = m_names[first.name - 1];
        if (name.hasFormula || name.macroType != -4142 || name.builtin)
            return;
        m_found.emplace_back(first.position, name.name);
    }

    ByteReader m_reader;
    const QList<NameFact>& m_names;
    const bool m_biff8;
    QList<Operand> m_stack;
    std::vector<std::pair<qsizetype, QString>> m_found;
};

} // namespace

QStringList lostFunctionNames(QByteArrayView tokens, const QList<NameFact>& names,
                              int biffVersion) {
    try {
        return TokenWalk(tokens, names, biffVersion).run().value_or(QStringList());
    } catch (const FormatError&) {
        return {};
    }
}

} // namespace xlsfile
