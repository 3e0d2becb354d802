// Runs before the game's own start-up code in the page (not in its workers).
// The per-user folder (SDL's pref path, under /libsdl) lives in the
// browser's IndexedDB: read back before main() starts, written out after
// every change the game makes (engine/storage/file_io.cpp asks for it).
if (typeof ENVIRONMENT_IS_PTHREAD === 'undefined' || !ENVIRONMENT_IS_PTHREAD) {
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
        FS.mkdir('/libsdl');
        FS.mount(IDBFS, {}, '/libsdl');
        addRunDependency('rewild-user-files');
        FS.syncfs(true, function (err) {
            if (err) {
                console.warn('Rewild: saved settings could not be read:', err);
            }
            removeRunDependency('rewild-user-files');
        });
    });
    // One write to IndexedDB at a time; changes made meanwhile go in the next.
    var persistBusy = false;
    var persistAgain = false;
    Module.rewildPersist = function () {
        if (persistBusy) {
            persistAgain = true;
            return;
        }
        persistBusy = true;
        FS.syncfs(false, function (err) {
            persistBusy = false;
            if (err) {
                console.warn('Rewild: settings could not be saved:', err);
            }
            if (persistAgain) {
                persistAgain = false;
                Module.rewildPersist();
            }
        });
    };
    // Settled when nothing is waiting to be written (the tests wait on it).
    Module.rewildPersisted = function () {
        return !persistBusy && !persistAgain;
    };
}
