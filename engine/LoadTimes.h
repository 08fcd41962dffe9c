// Where loading time goes, for the start-up benchmark: totals since the last reset, kept by the textures
// (decoding, on whichever thread decodes) and the SDL backend (uploading).
#pragma once

namespace engine {

struct LoadTimes {
    double decodeSeconds = 0;         // summed over pictures, on worker threads or not
    double longestDecodeSeconds = 0;  // the slowest picture
    double waitSeconds = 0;           // the main thread waiting for background decodes
    double uploadSeconds = 0;         // making backend textures from pixels
    int decodes = 0;
    int uploads = 0;
};

LoadTimes loadTimes();
void resetLoadTimes();
void addDecodeTime(double seconds);
void addDecodeWaitTime(double seconds);
void addUploadTime(double seconds);

}  // namespace engine
