// The stand-in for the phone's rectangle advertisement, drawn only when a simulated ad is asked for on the
// command line: a grey card plainly labelled as a simulated ad, in the band the share prompt leaves free.
#pragma once

namespace desktop_ad {

// The running scene's child under this tag is the stand-in.
constexpr int kTagPlaceholder = 9000;

// Lays the stand-in over the running scene (once); false when there is no scene to lay it on.
bool showPlaceholder();
// Takes it away again; nothing when it is not shown.
void hidePlaceholder();

}  // namespace desktop_ad
