// The converter window currently loaded, as the save dialogs find it.
#include "app/IFileConverter.h"

IFileConverter* IFileConverter::Current() {
    for (forms::Form* f : forms::LoadedForms())
        if (auto* c = dynamic_cast<IFileConverter*>(f)) return c;
    return nullptr;
}
