// Registration of the object stream's test classes.
#include "StreamTestClasses.h"

#include "design/ObjFiler.h"

namespace streamtest {

void RegisterStreamTestClasses() {
    RegisterClass<TBCShapes>();
    RegisterClass<TAllKinds>();
    InstallObjectStream();
}

} // namespace streamtest
