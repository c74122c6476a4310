// The "Multi-Icon File" dialog: lists the entries of an icon file, previews the highlighted one
// and hands the chosen entry (with a render size for PNG entries) back to the icon file loader;
// saves one entry as an icon of its own, writes a PNG entry out, removes an entry for good.
//
// Takes: Request (the file, the list mode, whether PNG entries may be chosen), set by the opener
// before the show. Leaves: Request->choice after Select; none after Close or a file that cannot
// be opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/clsOrvikDialog.h"
#include "codecs/clsICO.h"
#include "codecs/windows/multi_icon_request.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class frmMultiIconEX : public forms::Form {
public:
    forms::ControlArray<forms::Label> lblFileToEdit{*this, 3};
    forms::PictureBox picDispContainer{*this};
    forms::PictureBox picIconInFile{*this};
    forms::ListBox lisIcons{*this};
    forms::Label lblRemarks{*this};
    forms::ComboBox cboSizePNGForICO{*this};
    forms::CommandButton cmdSelect{*this}, cmdClose{*this};
    forms::CommandButton cmdUp{*this}, cmdDown{*this};
    forms::CommandButton cmdSaveSingle{*this}, cmdSavePNG{*this}, cmdRemove{*this};
    forms::Image imgShowOtherSizes{*this}, imgHideOtherSizes{*this};
    forms::Frame fraOtherIcons{*this};
    forms::ListBox lisOtherIcons{*this};
    forms::Label lblExclusionCount{*this};
    forms::PictureBox picImageX{*this}, picMaskX{*this};

    frmMultiIconEX();

    // Set by the opener while the dialog is shown.
    MultiIconRequest* Request = nullptr;

    // The file's entries as raw bytes for the removal; Count 0 means empty.
    const clsICO::RawEntryTable& RawTable() const { return RawEntryTable; }
    // The dialog's own codec (the opened file).
    clsICO& Codec() { return cICO; }

    // The answer for entry inIndex of the given size, colours and depth.
    static MultiIconChoice ChoiceOf(int inIndex, int inW, int inH, int32_t inColors, int inBPP, int inSizeIndex);

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void lisIcons_Click();
    void cmdSelect_Click();
    void cmdClose_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void imgShowOtherSizes_Click();
    void imgHideOtherSizes_Click();
    void lisOtherIcons_Click();
    void cboSizePNGForICO_Click();
    void cmdSaveSingle_Click();
    void cmdSavePNG_Click();
    void cmdRemove_Click();

    void ListEntries();
    void ShowOtherSizes(bool inShow);
    void SizePictureBox(forms::PictureBox& inPic, int inW, int inH);
    bool ReadRawEntries(const std::string& inPath);
    bool WriteRawEntries();
    // The entry that the highlighted row shows, or -1.
    int HighlightedEntry() const;

    clsOrvikDialog cDlg;
    clsDIB cDIB;
    clsICO cICO;
    clsICO::RawEntryTable RawEntryTable;
    std::vector<int32_t> EntryColors;
    std::vector<int16_t> EntryBPP;
    std::vector<bool> EntryIsPNG;
    std::string FilePath;
    int32_t ListMode = 0;
    int16_t AllowPNG = 0;
    bool HasPNGEntry = false, HasListed = false, Busy = false, FirstActivationPending = false;
};
