#include "app/IFileConverter.h"

IFileConverter* IFileConverter::Loaded() {
    for (forms::Form* f : forms::LoadedForms())
        if (auto* c = dynamic_cast<IFileConverter*>(f)) return c;
    return nullptr;
}
