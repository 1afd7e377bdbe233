// Before the game starts: the player's folder (/data) is the page's IndexedDB, read back into memory first,
// so the store and the journals find what an earlier visit saved.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('gyrelance-data');
  FS.syncfs(true, function(error) {
    if (error) err('gyrelance: the saved data cannot be read from this browser (' + error + '); playing without it');
    removeRunDependency('gyrelance-data');
  });
});
