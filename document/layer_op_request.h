// What the layer dialog is handed by the Layer menu command that opens it, and what it answers there.
#pragma once

enum class LayerOperation { BlendIn, Texturize };

struct LayerOpRequest {
    LayerOperation operation = LayerOperation::BlendIn;
    // Answer: Proceed wrote the composition into the host's canvas. False after Cancel, after a
    // close by other means and when there was no canvas to take it.
    bool applied = false;
};
