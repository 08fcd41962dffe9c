/*
 * Keeps a folder of Emscripten's file system in step with IndexedDB through one state object on
 * Module. Mounting starts an asynchronous copy in, storageReady() is polled until that has ended
 * one way or another, and persistStorage() copies out only after a copy in that succeeded.
 */
#include "app/web/PageStorage.h"

#include <emscripten.h>

// The state lives on Module.quilloraStorage, where the browser tests read it too: ready, failed (why the
// copy in failed), saved (copies out finished).
// clang-format off
EM_JS(void, quillora_mount_storage, (const char* folder), {
    var dir = UTF8ToString(folder);
    var state = {ready: false, failed: null, busy: false, again: false, saved: 0};
    Module.quilloraStorage = state;
    try {
        FS.mkdir(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        // Ready is set along with failed, so the game can still start while persisting stays off.
        state.failed = "mount: " + e;
        state.ready = true;
        return;
    }
    // A browser without IndexedDB (some private windows) may never answer.
    var timer = setTimeout(function() {
        if (state.ready) return;
        state.failed = "IndexedDB did not answer";
        state.ready = true;
        console.warn("quillora: " + state.failed + "; records last only as long as this page");
    }, 5000);
    FS.syncfs(true, function(err) {
        // Whichever of the timer and this callback comes first settles the state; an answer after
        // the timeout is ignored and failed stays set.
        if (state.ready) return;
        clearTimeout(timer);
        if (err) {
            state.failed = "read: " + err;
            console.warn("quillora: stored records could not be read (" + err + "); they are left as they were");
        }
        state.ready = true;
    });
});

EM_JS(int, quillora_storage_ready, (), {
    return Module.quilloraStorage && Module.quilloraStorage.ready ? 1 : 0;
});

EM_JS(void, quillora_persist_storage, (), {
    var state = Module.quilloraStorage;
    if (!state || !state.ready || state.failed) return;
    if (state.busy) {
        // Requests during a copy merge into one: three quick calls make two copies, and saved goes
        // up once, after the second.
        state.again = true;
        return;
    }
    state.busy = true;
    var run = function() {
        FS.syncfs(false, function(err) {
            if (err) console.warn("quillora: records could not be stored: " + err);
            if (state.again) {
                state.again = false;
                run();
                return;
            }
            state.busy = false;
            state.saved++;
        });
    };
    run();
});
// clang-format on

namespace app::web {

void mountStorage(const char* folder) {
    quillora_mount_storage(folder);
}

bool storageReady() {
    return quillora_storage_ready() != 0;
}

void persistStorage() {
    quillora_persist_storage();
}

}  // namespace app::web
