// The page's lasting storage: a folder of the in-memory file system backed by the browser's IndexedDB.
// What it held is copied in before the game starts; what the game writes is copied out after each flush.
#pragma once

namespace app::web {

// Mounts the folder and starts copying in what IndexedDB holds for it.
void mountStorage(const char* folder);
// The copy in has finished (or failed, or taken too long): the game may start.
bool storageReady();
// Copies the folder out to IndexedDB; a copy asked for while one runs follows it. Nothing is copied out
// when the copy in failed, so a page that could not read the records never overwrites them.
void persistStorage();

}  // namespace app::web
