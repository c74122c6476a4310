// Lets the imaging layer read and save GIF through clsGIF (the layer cannot see codecs).
#pragma once

// Installs clsGIF as the imaging layer's GIF decoder and as its palette-image and full-colour
// GIF encoders; safe to call again.
void InstallGIFIntoImaging();
