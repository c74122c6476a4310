// The least of the paint document window that the document table relies on: the first
// activation takes the pending open mode, the unload frees the slot, MarkDirty marks it.
// The full document window takes this name's place.
#pragma once

#include <cstdint>

#include "app/IPaintDocument.h"

class frmOrvikPaint : public IPaintDocument {
public:
    frmOrvikPaint();
    void MarkDirty(int16_t inVal) override;
    int16_t IsDirty() const { return dirty_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;

private:
    bool activated_ = false;
    int16_t dirty_ = 0;
};
