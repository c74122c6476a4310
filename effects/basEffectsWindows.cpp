// Registers the effect dialogs by name, each shown modally for the host its command runs in.
#include "effects/basEffectsWindows.h"

#include "effects/EffectDialog.h"
#include "effects/frmOrvikAdjEle.h"
#include "effects/frmOrvikCast.h"
#include "effects/frmOrvikColorTheme.h"
#include "effects/frmOrvikContrast.h"
#include "effects/frmOrvikGradient.h"
#include "effects/frmOrvikSwapEle.h"
#include "effects/frmOrvikTraceEdges.h"
// Resize, edges, shift and rotate.
#include "effects/frmOrvikAdjustEdge.h"
#include "effects/frmOrvikResize.h"
#include "effects/frmOrvikRotate.h"
#include "effects/frmOrvikShiftImage.h"
// Perspective, slant, bevel, cube, sphere and tile.
#include "effects/frmOrvikAddCube.h"
#include "effects/frmOrvikAddSphere.h"
#include "effects/frmOrvikBevel.h"
#include "effects/frmOrvikPerspective.h"
#include "effects/frmOrvikSlant.h"
#include "effects/frmOrvikTile.h"

// Decorative additions.
#include "effects/frmOrvikAddShadow.h"
#include "effects/frmOrvikGrid.h"
#include "effects/frmOrvikRegionOp.h"

namespace basEffectsWindows {

void RegisterEffectsWindows() {
    EffectDialog::Register<frmOrvikAdjEle>("frmOrvikAdjEle");
    EffectDialog::Register<frmOrvikCast>("frmOrvikCast");
    EffectDialog::Register<frmOrvikColorTheme>("frmOrvikColorTheme");
    EffectDialog::Register<frmOrvikContrast, ContrastRequest>("frmOrvikContrast");
    EffectDialog::Register<frmOrvikGradient, GradientRequest>("frmOrvikGradient");
    EffectDialog::Register<frmOrvikSwapEle>("frmOrvikSwapEle");
    EffectDialog::Register<frmOrvikTraceEdges>("frmOrvikTraceEdges");
    // Resize, edges, shift and rotate.
    EffectDialog::Register<frmOrvikResize, ResizeRequest>("frmOrvikResize");
    EffectDialog::Register<frmOrvikAdjustEdge, AdjustEdgeRequest>("frmOrvikAdjustEdge");
    EffectDialog::Register<frmOrvikShiftImage>("frmOrvikShiftImage");
    EffectDialog::Register<frmOrvikRotate, RotateRequest>("frmOrvikRotate");
    // The preview-and-proceed geometry dialogs, the cube, sphere and tile dialogs.
    EffectDialog::Register<frmOrvikPerspective>("frmOrvikPerspective");
    EffectDialog::Register<frmOrvikSlant>("frmOrvikSlant");
    EffectDialog::Register<frmOrvikBevel>("frmOrvikBevel");
    EffectDialog::Register<frmOrvikAddCube>("frmOrvikAddCube");
    EffectDialog::Register<frmOrvikAddSphere>("frmOrvikAddSphere");
    EffectDialog::Register<frmOrvikTile>("frmOrvikTile");

    // Decorative additions.
    EffectDialog::Register<frmOrvikAddShadow>("frmOrvikAddShadow");
    EffectDialog::Register<frmOrvikGrid>("frmOrvikGrid");
    EffectDialog::Register<frmOrvikRegionOp, RegionOpRequest>("frmOrvikRegionOp");
}

}  // namespace basEffectsWindows
