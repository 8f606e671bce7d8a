// Report engine definitions: the units table.
#include "report/RepDefine.h"

double UnitsFactorOf(TPrintUnits units) {
    switch (units) {
    case unInch:
        return 1.0;
    case unMM:
        return 25.4;
    case unCM:
        return 2.54;
    case unPoint:
        return 72.0;
    case unUser:
        break;
    }
    return 0.0;
}

// The comparison is exact: 25.4 gives unMM, but 25.0 gives unUser. unUser's factor of 0 is never
// matched because it is not in the loop.
TPrintUnits UnitsOfFactor(double factor) {
    for (TPrintUnits u : {unInch, unMM, unCM, unPoint})
        if (UnitsFactorOf(u) == factor) return u;
    return unUser;
}
