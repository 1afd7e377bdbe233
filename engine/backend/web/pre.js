// Before the game starts: one game per browser profile, as one per data directory on the desktop (two tabs
// would each write back their own copy of the saved data, and the last would undo the other's progress); then
// the player's folder (/data) is the page's IndexedDB, read back into memory first, so the store and the
// journals find what an earlier visit saved. A browser that keeps nothing (no IndexedDB, or storage blocked)
// still plays, from a folder in memory, and the page says once that progress will not be kept.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  addRunDependency('gyrelance-lock');
  var noStorage = function(why) {
    Module['gyrelanceStorage'] = false;
    err('gyrelance: this browser keeps no data for the page (' + why + '); playing without saving');
    if (Module['gyrelanceNoStorage']) Module['gyrelanceNoStorage']();
  };
  var start = function() {
    // The data's wait is added before the lock's ends: the game must not start in between.
    addRunDependency('gyrelance-data');
    removeRunDependency('gyrelance-lock');
    FS.mkdir('/data');
    var idb = null;
    try { idb = window.indexedDB || null; } catch (e) {}
    if (!idb) {
      noStorage('no IndexedDB');
      removeRunDependency('gyrelance-data');
      return;
    }
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function(error) {
      Module['gyrelanceStorage'] = !error;
      if (error) noStorage('IndexedDB refused: ' + error);
      removeRunDependency('gyrelance-data');
    });
  };
  var elsewhere = function() {
    err('gyrelance: the game is already open in another tab of this browser');
    if (Module['gyrelanceElsewhere']) Module['gyrelanceElsewhere']();
  };
  if (navigator.locks) {
    // The lock is held as long as the page lives: its promise never settles.
    navigator.locks.request('gyrelance-data', {ifAvailable: true}, function(lock) {
      if (!lock) {
        elsewhere();
        return;
      }
      start();
      return new Promise(function() {});
    });
    return;
  }
  GyreTabLock.acquire(start, elsewhere);
});

// A page that is not a secure context (plain http from another machine) has no Web Locks: the tab that plays
// answers on a BroadcastChannel when asked, and says so in localStorage, beating every second, for browsers
// without the channel. A new tab asks and waits a moment: an answer (or, without the channel, a beat of the
// last few seconds) means another tab plays. A tab frozen in the background answers nothing; the store's own
// rule, that a save never lowers the progress another tab stored, covers it when it comes back.
var GyreTabLock = {
  key: 'gyrelance-playing',
  beatMs: 1000,
  staleMs: 4000,
  askMs: 400,
  acquire: function(start, elsewhere) {
    var storage = null;
    try { storage = window.localStorage; storage.getItem(GyreTabLock.key); } catch (e) { storage = null; }
    var me = Date.now().toString(36) + Math.random().toString(36).slice(2);
    var answered = false, playing = false;
    var channel = null;
    var listen = function() {
      try { channel = new BroadcastChannel('gyrelance-playing'); } catch (e) { channel = null; return; }
      channel.onmessage = function(e) {
        var m = e.data || {};
        if (m.ask && playing) channel.postMessage({playing: me});
        else if (m.playing && m.playing !== me) answered = true;
      };
    };
    listen();
    if (!storage && !channel) {
      start();
      return;
    }
    if (channel) channel.postMessage({ask: me});
    var beatIsFresh = function() {
      if (!storage) return false;
      try {
        var held = JSON.parse(storage.getItem(GyreTabLock.key) || 'null');
        return !!held && held.id !== me && Date.now() - held.beat < GyreTabLock.staleMs;
      } catch (e) {
        return false;
      }
    };
    var beat = function() {
      if (!storage) return;
      try { storage.setItem(GyreTabLock.key, JSON.stringify({id: me, beat: Date.now()})); } catch (e) {}
    };
    setTimeout(function() {
      // Where tabs can be asked, only an answer counts: a fresh beat without one is a tab just closed.
      if (channel ? answered : beatIsFresh()) {
        elsewhere();
        return;
      }
      playing = true;
      beat();
      setInterval(beat, GyreTabLock.beatMs);
      var hadChannel = !!channel;
      window.addEventListener('pageshow', function() {
        // Back from the browser's page cache: this tab plays again.
        if (hadChannel && !channel) listen();
        playing = true;
        beat();
      });
      window.addEventListener('pagehide', function() {
        // A closing tab stops answering at once: a tab opened right after it must not find it still playing.
        playing = false;
        if (channel) channel.close();
        channel = null;
        try {
          var held = JSON.parse(storage.getItem(GyreTabLock.key) || 'null');
          if (held && held.id === me) storage.removeItem(GyreTabLock.key);
        } catch (e) {}
      });
      start();
    }, channel ? GyreTabLock.askMs : 0);
  },
};
