#include "LibreOfficeErrors.h"

#include "ErrorCode.h"

namespace lo {

namespace xlerr = excel::xlerr;

int excelErrorFromLibreOffice(int libreOfficeError) {
    // LibreOffice's FormulaError numbers; the mapping follows its own .xls export.
    switch (libreOfficeError) {
    case 502: // invalid argument
    case 503: // invalid floating point operation
    case 523: // no convergence
        return xlerr::Num;
    case 532:
        return xlerr::Div0;
    case 504:
    case 519:
    case 522: // circular reference
        return xlerr::Value;
    case 524:
        return xlerr::Ref;
    case 525:
        return xlerr::Name;
    case 533: // empty intersection
        return xlerr::Null;
    case 32767:
        return xlerr::NA;
    default:
        return xlerr::Value;
    }
}

} // namespace lo
