// What the file browser is asked as it opens.
#pragma once

struct FileBrowserRequest {
    // Opened for photos: its pattern list starts at the JPEG pattern, else at "(All supported)".
    // Taken at the browser's first showing; a browser already open keeps its list.
    bool photos = false;
};
