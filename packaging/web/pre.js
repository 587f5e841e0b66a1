// The page's part of the game (linked in front of the game's own JavaScript): the data folder
// kept in the browser's storage, and what the page's test reads.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  // SDL's folder for the game (SDL_GetPrefPath), kept in IndexedDB: loaded before main runs.
  var dir = "/libsdl/inkguard";
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("load-data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("inkguard: the saved data could not be read: " + err);
    removeRunDependency("load-data");
  });
});

// Copies the data folder to IndexedDB after each committed write (the game calls it). One copy
// runs at a time; a write during a copy asks for one more after it.
(function () {
  var copying = false, again = false;
  Module["persistedWrites"] = 0;  // copies finished, for the page's test
  Module["persistData"] = function () {
    if (copying) { again = true; return; }
    copying = true;
    Module["persistPending"] = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn("inkguard: the data could not be saved: " + err);
      Module["persistedWrites"]++;
      if (again) { again = false; Module["persistData"](); } else { Module["persistPending"] = false; }
    });
  };
})();
