// Before the game starts: one game per browser profile, as one per data directory on the desktop (two tabs
// would each write back their own copy of the saved data, and the last would undo the other's progress); then
// the player's folder (/data) is the page's IndexedDB, read back into memory first, so the store and the
// journals find what an earlier visit saved.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  addRunDependency('gyrelance-lock');
  var start = function() {
    // The data's wait is added before the lock's ends: the game must not start in between.
    addRunDependency('gyrelance-data');
    removeRunDependency('gyrelance-lock');
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function(error) {
      if (error) err('gyrelance: the saved data cannot be read from this browser (' + error + '); playing without it');
      removeRunDependency('gyrelance-data');
    });
  };
  if (!navigator.locks) {
    start();
    return;
  }
  // The lock is held as long as the page lives: its promise never settles.
  navigator.locks.request('gyrelance-data', {ifAvailable: true}, function(lock) {
    if (!lock) {
      err('gyrelance: the game is already open in another tab of this browser');
      if (Module['gyrelanceElsewhere']) Module['gyrelanceElsewhere']();
      return;
    }
    start();
    return new Promise(function() {});
  });
});
