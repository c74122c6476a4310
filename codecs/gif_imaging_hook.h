// Lets the imaging layer save palette images as GIF through clsGIF (the layer cannot see codecs).
#pragma once

// Installs the single-image GIF writer as imaging::EncodeGIFIndexed's encoder; safe to call again.
void InstallGIFIntoImaging();
