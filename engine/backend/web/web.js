// The page's side of the browser backend (engine/backend/web/WebBackend.h): the canvas, pictures and text
// drawn with WebGL (GyreGL, below) or the page's 2D context, input queued for the next frame, the page's sound, vibration and tabs.
// Linked into the module with --js-library; the C++ side declares each gyre_web_* function extern "C".

mergeInto(LibraryManager.library, {
  $GyreWeb: {
    canvas: null,
    ctx: null,  // the 2D context, where the page draws without WebGL
    drawer: '2d',  // or 'webgl' (GyreGL)
    events: [],
    textures: [null],  // id -> canvas (2D) or {texture, width, height} (WebGL); 0 is no picture
    free: [],
    tinted: null,  // id * 2^24 + rgb -> {id, canvas (null until kept), bytes, frame}; made in gyre_web_start
    tintBytes: 0,
    tintCanvas: null,  // where a picture tinted only once is made just before it is drawn
    tintCanvasUsed: 0,  // the frame it was last used in: unused for long, it lets its pixels go
    tintCtx: null,
    scratch: null,
    backdrop: null,  // the 2D canvas's gradient: {top, bottom, height, gradient}
    styles: null,  // rgb -> CSS colour
    fitted: null,  // the canvas's last CSS size: [width, height]
    textCanvas: null,  // where a text is drawn before it becomes a texture (WebGL)
    letterCanvas: null,
    clipped: false,
    downPointers: null,  // pointerId -> true while pressed
    audio: null,
    master: null,
    clips: [null],
    voices: null,
    nextVoice: 1,
    masterVolume: 1,
    audioPaused: false,
    audioResting: false,  // the sound set aside while the page rests with nothing playing
    audibleAt: 0,  // when the player last touched or a sound last played (performance.now())
    // How long the page must have been quiet before its sound is set aside at rest: a resumed sound takes a
    // tenth of a second or more to run again, which a tap's click after a short pause would be late by.
    audioRestMs: 5000,
    frames: 0,  // frames drawn
    steps: 0,  // frames stepped, drawn or not
    busyMs: 0,  // the game's steps' time, drawn or not
    // At rest the main loop is paused (no animation frame is asked for) until input comes or the timer ends.
    resting: false,
    restTimer: 0,
    rests: 0,
    cleared: false,  // the canvas was resized (which clears it) since the game last asked its size
    lastDown: null,  // the last press taken: {queuedAfter, takenIn, drawn} in steps
    standInRun: 0,  // frames in a row that drew some picture from a cached copy of another size
    standInRunMax: 0,
    textureBytes: 0,
    paints: 0,  // pictures and texts painted so far
    // Families the game names, in the page's fonts; the browser falls back per character, so Arabic, Hebrew,
    // Thai and Devanagari are shaped by whichever of the device's fonts has them.
    families: '"DejaVu Sans", "Noto Sans", Roboto, "Helvetica Neue", Arial, sans-serif',

    // Queues an event for the next frame, which it asks for at once when the page is at rest.
    push: function(kind, id, x, y, text) {
      GyreWeb.events.push([kind, id, x, y, text, GyreWeb.steps]);
      if (GyreWeb.events.length > 512) GyreWeb.events.splice(0, GyreWeb.events.length - 512);
      GyreWeb.wake();
    },

    // Input: the animation frames go on, the next one takes it.
    wake: function() {
      if (!GyreWeb.resting) return;
      GyreWeb.resting = false;
      clearTimeout(GyreWeb.restTimer);
      _emscripten_resume_main_loop();
    },

    // The rest's timer: its frame runs now (WebMain), unless the page is hidden, which gets no frame until
    // it is shown again.
    restOver: function() {
      if (!GyreWeb.resting) return;
      GyreWeb.resting = false;
      var frame = Module['_gyrelance_rest_over'];
      if (frame && !document.hidden) frame();
      else _emscripten_resume_main_loop();
    },

    // The canvas fills the viewport in device pixels, kept portrait: at most 3 wide for 4 high, and at most 12
    // high for 5 wide (taller than a phone's screen; a phone's split screen can be, and beyond it the layout's
    // sides and the banner's are cut off), centred. (The window keeps to 1:2, but phones are taller than that.)
    fit: function() {
      var c = GyreWeb.canvas;
      var ratio = window.devicePixelRatio || 1;
      var vw = window.innerWidth, vh = window.innerHeight;
      var cssW = Math.min(vw, Math.floor(vh * 0.75)), cssH = Math.min(vh, Math.floor(cssW * 2.4));
      // Asked every frame: the style is written only when it changes.
      if (GyreWeb.fitted[0] !== cssW || GyreWeb.fitted[1] !== cssH) {
        c.style.width = cssW + 'px';
        c.style.height = cssH + 'px';
        GyreWeb.fitted[0] = cssW;
        GyreWeb.fitted[1] = cssH;
      }
      var w = Math.max(1, Math.round(cssW * ratio)), h = Math.max(1, Math.round(cssH * ratio));
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
        GyreWeb.cleared = true;
      }
    },

    toCanvas: function(e) {
      var c = GyreWeb.canvas, r = c.getBoundingClientRect();
      var x = (e.clientX - r.left) * c.width / Math.max(r.width, 1);
      var y = (e.clientY - r.top) * c.height / Math.max(r.height, 1);
      return [x, y];
    },

    // Browsers start sound only inside a player's gesture, and only some events count as one (a touch's end,
    // not its start): the page tries on each of them until the sound runs.
    unlockAudio: function() {
      if (!GyreWeb.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        GyreWeb.audio = new Context();
        GyreWeb.master = GyreWeb.audio.createGain();
        GyreWeb.master.gain.value = GyreWeb.masterVolume;
        GyreWeb.master.connect(GyreWeb.audio.destination);
      }
      GyreWeb.audibleAt = performance.now();
      if (GyreWeb.audio.state === 'suspended' && !GyreWeb.audioPaused && !document.hidden) {
        GyreWeb.audioResting = false;
        var resumed = GyreWeb.audio.resume();
        if (resumed && resumed.catch) resumed.catch(function() {});
      }
    },

    // A running sound renders silence all the time: at rest with nothing playing for a while it is
    // suspended, and resumed at the next gesture (before its frame) or sound.
    restAudio: function() {
      var a = GyreWeb.audio;
      if (!a || a.state !== 'running' || GyreWeb.audioPaused) return;
      var now = performance.now();
      if (GyreWeb.voices.size > 0) GyreWeb.audibleAt = now;
      if (now - GyreWeb.audibleAt < GyreWeb.audioRestMs) return;
      GyreWeb.audioResting = true;
      var suspended = a.suspend();
      if (suspended && suspended.catch) suspended.catch(function() {});
    },
    wakeAudio: function() {
      if (!GyreWeb.audioResting) return;
      GyreWeb.audioResting = false;
      if (GyreWeb.audioPaused || document.hidden) return;
      var resumed = GyreWeb.audio.resume();
      if (resumed && resumed.catch) resumed.catch(function() {});
    },

    // Draws picture `id` at (0, 0) of the context's transform, its colour multiplied by (r, g, b). Tinted
    // copies are kept for the colours pictures are drawn in, least recently used first out beyond a budget of
    // bytes (a screenful, at least 16 MB), so that a colour that changes every frame (a fade, a pulse) does
    // not leave a copy of every step behind. A copy is made once a picture is drawn in its colour a second
    // frame; the first time it is tinted in a canvas kept for that (the same pixels).
    drawTinted: function(x, id, r, g, b) {
      var src = GyreWeb.textures[id];
      if (!src) return;
      if (r === 255 && g === 255 && b === 255) {
        x.drawImage(src, 0, 0);
        return;
      }
      // A number, not a string: a frame's draws leave nothing for the collector.
      var key = id * 16777216 + ((r << 16) | (g << 8) | b);
      var found = GyreWeb.tinted.get(key);
      if (found && found.canvas) {
        // Most recently used last: the map keeps its order of insertion.
        GyreWeb.tinted.delete(key);
        GyreWeb.tinted.set(key, found);
        found.frame = GyreWeb.frames;
        x.drawImage(found.canvas, 0, 0);
        return;
      }
      var w = src.width, h = src.height;
      if (found && found.frame === GyreWeb.frames - 1) {
        var copy = document.createElement('canvas');
        copy.width = w;
        copy.height = h;
        GyreWeb.tintInto(copy.getContext('2d'), src, r, g, b);
        found.canvas = copy;
        found.bytes = w * h * 4;
        found.frame = GyreWeb.frames;
        GyreWeb.tintBytes += found.bytes;
        GyreWeb.tinted.delete(key);
        GyreWeb.tinted.set(key, found);
        GyreWeb.keepTintBudget();
        x.drawImage(copy, 0, 0);
        return;
      }
      if (found) {
        found.frame = GyreWeb.frames;
      } else {
        GyreWeb.forgetOnceTinted();
        GyreWeb.tinted.set(key, {id: id, canvas: null, bytes: 0, frame: GyreWeb.frames});
      }
      if (!GyreWeb.tintCanvas) {
        GyreWeb.tintCanvas = document.createElement('canvas');
        GyreWeb.tintCtx = GyreWeb.tintCanvas.getContext('2d');
      }
      var t = GyreWeb.tintCanvas;
      GyreWeb.tintCanvasUsed = GyreWeb.frames;
      if (t.width < w || t.height < h) {
        t.width = Math.max(t.width, w);
        t.height = Math.max(t.height, h);
      }
      GyreWeb.tintInto(GyreWeb.tintCtx, src, r, g, b);
      x.drawImage(t, 0, 0, w, h, 0, 0, w, h);
    },

    tintInto: function(tx, src, r, g, b) {
      var w = src.width, h = src.height;
      tx.globalCompositeOperation = 'source-over';
      tx.clearRect(0, 0, w, h);
      tx.drawImage(src, 0, 0);
      tx.fillStyle = GyreWeb.fillStyle(r, g, b);
      if (src.gyreWhite) {
        // A white picture (text) is its coverage: the colour where it covers.
        tx.globalCompositeOperation = 'source-in';
        tx.fillRect(0, 0, w, h);
      } else {
        tx.globalCompositeOperation = 'multiply';
        tx.fillRect(0, 0, w, h);
        tx.globalCompositeOperation = 'destination-in';
        tx.drawImage(src, 0, 0);
      }
      tx.globalCompositeOperation = 'source-over';
    },

    keepTintBudget: function() {
      var c = GyreWeb.canvas;
      var budget = Math.max(16 << 20, c.width * c.height * 4);
      var it = GyreWeb.tinted.entries();
      for (var e = it.next(); !e.done && GyreWeb.tintBytes > budget; e = it.next()) {
        var entry = e.value[1];
        // What this frame draws stays.
        if (entry.canvas && entry.frame < GyreWeb.frames) GyreWeb.dropTint(e.value[0], entry);
      }
    },

    // Colours asked for once and not since (a fade's steps) are forgotten once there are many.
    forgetOnceTinted: function() {
      if (GyreWeb.tinted.size <= 2000) return;
      GyreWeb.tinted.forEach(function(entry, key) {
        if (!entry.canvas && entry.frame < GyreWeb.frames - 1) GyreWeb.tinted.delete(key);
      });
    },

    dropTint: function(key, entry) {
      if (entry.canvas) {
        entry.canvas.width = 0;
        entry.canvas.height = 0;
        GyreWeb.tintBytes -= entry.bytes;
      }
      GyreWeb.tinted.delete(key);
    },

    font: function(family, pixelSize, style) {
      var bold = (style & 1) !== 0, italic = (style & 2) !== 0;
      return (italic ? 'italic ' : '') + (bold ? 'bold ' : '') + pixelSize + 'px ' + GyreWeb.families;
    },

    measurer: function() {
      if (!GyreWeb.scratch) GyreWeb.scratch = document.createElement('canvas').getContext('2d');
      return GyreWeb.scratch;
    },

    // The same breaking as the window's text: at spaces to the wrap width, a word too wide for a line
    // between characters, trailing spaces trimmed; then as many lines as fit the height (at least one).
    layout: function(text, font, pixelSize, lineSpacing, wrapWidth, maxHeight) {
      var m = GyreWeb.measurer();
      m.font = font;
      var width = function(s) { return Math.round(m.measureText(s).width); };
      var isSpace = function(ch) { return ch === ' ' || ch === '\t' || ch === '\u00a0'; };
      var trim = function(cs, from, to) {
        while (to > from && (isSpace(cs[to - 1]) || cs[to - 1] === '\r')) --to;
        return to;
      };
      var lines = [];
      var paragraphs = text.split('\n');
      for (var p = 0; p < paragraphs.length; ++p) {
        var cs = Array.from(paragraphs[p]);
        if (wrapWidth <= 0 || cs.length === 0) {
          lines.push(cs.slice(0, trim(cs, 0, cs.length)).join(''));
          continue;
        }
        var from = 0;
        while (from < cs.length) {
          var best = from;
          for (var c = from + 1; c <= cs.length; ++c) {
            var breakable = c === cs.length || (isSpace(cs[c - 1]) && !isSpace(cs[c]));
            if (!breakable) continue;
            if (width(cs.slice(from, trim(cs, from, c)).join('')) <= wrapWidth) best = c;
            else break;
          }
          if (best === from) {
            var end = from + 1;
            for (var k = end + 1; k <= cs.length; ++k) {
              if (width(cs.slice(from, k).join('')) > wrapWidth) break;
              end = k;
            }
            best = end;
          }
          lines.push(cs.slice(from, trim(cs, from, best)).join(''));
          from = best;
          while (from < cs.length && isSpace(cs[from])) ++from;
        }
      }
      var probe = m.measureText('Hg');
      var ascent = Math.ceil(probe.fontBoundingBoxAscent || pixelSize * 0.93);
      var descent = Math.ceil(probe.fontBoundingBoxDescent || pixelSize * 0.24);
      var skip = Math.max(1, ascent + descent);
      var pitch = skip * Math.max(lineSpacing, 0);
      var kept = lines.length;
      var truncated = false;
      if (maxHeight > 0) {
        kept = 1;
        while (kept < lines.length && pitch * kept + skip <= maxHeight + 0.5) ++kept;
        truncated = kept < lines.length;
      }
      var widths = [], widest = 0;
      for (var i = 0; i < kept; ++i) {
        widths.push(width(lines[i]));
        widest = Math.max(widest, widths[i]);
      }
      return {
        lines: lines.slice(0, kept), widths: widths, widest: widest, width: Math.max(widest, 1),
        height: Math.ceil(pitch * (kept - 1)) + skip, ascent: ascent, pitch: pitch, truncated: truncated
      };
    },

    // Text whose first letter with a direction reads right to left.
    rtl: function(s) {
      var m = /[A-Za-z\u00c0-\u024f\u0370-\u03ff\u0400-\u04ff\u0590-\u05ff\u0600-\u06ff\u0750-\u077f\u08a0-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]/.exec(s);
      return !!m && /[\u0590-\u05ff\u0600-\u06ff\u0750-\u077f\u08a0-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]/.test(m[0]);
    },

    // The CSS colour of (r, g, b), kept for the last few asked, so that a frame's fills make no new strings.
    fillStyle: function(r, g, b) {
      var key = (r << 16) | (g << 8) | b, styles = GyreWeb.styles;
      var found = styles.get(key);
      if (found === undefined) {
        if (styles.size >= 64) styles.clear();
        found = 'rgb(' + r + ',' + g + ',' + b + ')';
        styles.set(key, found);
      }
      return found;
    },

    newTexture: function(canvas) {
      var id = GyreWeb.free.length ? GyreWeb.free.pop() : GyreWeb.textures.length;
      GyreWeb.textures[id] = canvas;
      return id;
    },
  },

  gyre_web_start__deps: ['$GyreWeb', '$GyreGL', 'emscripten_resume_main_loop'],
  gyre_web_start: function() {
    GyreWeb.tinted = new Map();
    GyreWeb.styles = new Map();
    GyreWeb.fitted = [0, 0];
    GyreWeb.downPointers = new Map();
    GyreWeb.voices = new Map();
    var c = Module['canvas'] || document.getElementById('screen');
    GyreWeb.canvas = c;
    // WebGL where the browser draws it with a GPU, else the 2D canvas; `?draw=2d` asks for the 2D canvas,
    // `?draw=webgl` for WebGL even in software.
    var wanted = Module['gyrelanceDraw'];
    if (!wanted) { try { wanted = new URLSearchParams(location.search).get('draw'); } catch (e) {} }
    if (wanted !== '2d' && GyreGL.init(c, wanted === 'webgl')) {
      GyreWeb.drawer = 'webgl';
    } else {
      GyreWeb.ctx = c.getContext('2d', {alpha: false});
    }
    GyreWeb.fit();
    window.addEventListener('resize', function() {
      GyreWeb.fit();
      GyreWeb.wake();
    });
    // A canvas whose pixels the browser dropped (and gave back blank) is drawn again.
    c.addEventListener('contextrestored', function() {
      GyreWeb.cleared = true;
      GyreWeb.wake();
    });
    // The game takes no wheel yet; a frame for it costs little.
    c.addEventListener('wheel', function() { GyreWeb.wake(); }, {passive: true});

    // Mouse, pen and fingers arrive as pointers: each is a touch.
    var down = function(e) {
      GyreWeb.unlockAudio();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      var at = GyreWeb.toCanvas(e);
      GyreWeb.downPointers.set(e.pointerId, true);
      if (c.setPointerCapture) { try { c.setPointerCapture(e.pointerId); } catch (err) {} }
      GyreWeb.push(1, e.pointerId, at[0], at[1]);
      e.preventDefault();
    };
    var move = function(e) {
      if (!GyreWeb.downPointers.has(e.pointerId)) return;
      var at = GyreWeb.toCanvas(e);
      GyreWeb.push(2, e.pointerId, at[0], at[1]);
      e.preventDefault();
    };
    var up = function(e) {
      if (!GyreWeb.downPointers.has(e.pointerId)) return;
      GyreWeb.downPointers.delete(e.pointerId);
      var at = GyreWeb.toCanvas(e);
      GyreWeb.push(3, e.pointerId, at[0], at[1]);
      e.preventDefault();
    };
    c.addEventListener('pointerdown', down);
    c.addEventListener('pointermove', move);
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    c.addEventListener('touchstart', function(e) { e.preventDefault(); }, {passive: false});

    // Keys: 1 back, 2 return, 3 space (KeyCode on the C++ side); typed characters as text.
    var keyOf = function(e) {
      if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') return 1;
      if (e.key === 'Backspace') return 4;
      if (e.key === 'Enter') return 2;
      if (e.key === ' ') return 3;
      return 0;
    };
    window.addEventListener('keydown', function(e) {
      var k = keyOf(e);
      if (k) {
        if (!e.repeat || k === 4) GyreWeb.push(4, k, e.repeat ? 1 : 0, 0);
        e.preventDefault();
      } else if (e.key && e.key.length <= 2 && !e.ctrlKey && !e.metaKey && !e.altKey) {
        GyreWeb.push(8, 0, 0, 0, e.key);
      }
    });
    window.addEventListener('keyup', function(e) {
      var k = keyOf(e);
      if (k) {
        GyreWeb.push(5, k, 0, 0);
        e.preventDefault();
      }
    });

    // The browser's back (button, key or gesture) is the game's back key. The page keeps one history entry
    // of its own in front of the page's: going back from it lands on the page's entry, which presses the key
    // and goes forward to ours again, so that the list never grows. A browser's back skips entries that a
    // page added without the player's gesture (and so would leave the page), so ours is added only inside
    // one; going forward adds nothing.
    var ours = function(state) { return !!state && state.gyrelance === 'game'; };
    GyreWeb.onOwnEntry = ours(history.state);
    var gestured = function() {
      return !navigator.userActivation || navigator.userActivation.isActive;
    };
    var gesture = function() {
      GyreWeb.unlockAudio();
      if (!GyreWeb.onOwnEntry && gestured()) {
        history.pushState({gyrelance: 'game'}, '');
        GyreWeb.onOwnEntry = true;
      }
    };
    ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'].forEach(function(name) {
      window.addEventListener(name, gesture, true);
    });
    window.addEventListener('popstate', function(e) {
      if (ours(e.state)) {
        GyreWeb.onOwnEntry = true;
        return;
      }
      GyreWeb.onOwnEntry = false;
      GyreWeb.push(6, 1, 0, 0);
      history.forward();
    });

    // A hidden page is the application sent to the background, at once: the game pauses (its stored times
    // say when) and hands its data to the browser inside the event, since a hidden page gets no frame until
    // it is shown again, and one being left none at all. Shown again, it resumes at its next frame.
    var hide = function() {
      if (GyreWeb.hidden) return;
      GyreWeb.hidden = true;
      if (Module['_gyrelance_page_hidden']) Module['_gyrelance_page_hidden']();
      else GyreWeb.push(7, 0, 0, 0);
    };
    var show = function() {
      if (!GyreWeb.hidden) return;
      GyreWeb.hidden = false;
      GyreWeb.push(9, 0, 0, 0);
    };
    document.addEventListener('visibilitychange', function() {
      if (document.hidden) hide();
      else show();
    });
    window.addEventListener('pagehide', hide);
    window.addEventListener('pageshow', function() { if (!document.hidden) show(); });
    // Opened in the background: the game's first frame pauses it (it is not made yet).
    if (document.hidden) {
      GyreWeb.hidden = true;
      GyreWeb.push(7, 0, 0, 0);
    }

    // What the page reports about its pictures, read by the browser test and the measurements.
    // `restart` starts the longest run of stand-in frames over from now.
    Module['gyrelanceStats'] = function(restart) {
      if (restart) GyreWeb.standInRunMax = GyreWeb.standInRun;
      return {textureBytes: GyreWeb.textureBytes, tintBytes: GyreWeb.tintBytes, standInRun: GyreWeb.standInRun, standInRunMax: GyreWeb.standInRunMax,
              audio: GyreWeb.audio ? (GyreWeb.audioResting ? 'resting' : GyreWeb.audio.state) : 'none', steps: GyreWeb.steps, drawn: GyreWeb.frames, busyMs: GyreWeb.busyMs,
              rests: GyreWeb.rests, resting: GyreWeb.resting, lastDown: GyreWeb.lastDown, drawer: GyreWeb.drawer,
              paints: GyreWeb.paints, calls: GyreGL.calls, clears: GyreGL.clears};
    };
  },

  // Takes the oldest queued event: answers its kind (0 when none) and writes id, x, y into out[0..2].
  gyre_web_next_event__deps: ['$GyreWeb'],
  gyre_web_next_event: function(out, textOut, textCapacity) {
    var e = GyreWeb.events.shift();
    if (!e) return 0;
    if (e[0] === 1) GyreWeb.lastDown = {queuedAfter: e[5], takenIn: GyreWeb.steps + 1, drawn: false};
    HEAPF32[(out >> 2)] = e[1];
    HEAPF32[(out >> 2) + 1] = e[2];
    HEAPF32[(out >> 2) + 2] = e[3];
    if (e[0] === 8) stringToUTF8(e[4], textOut, textCapacity);
    return e[0];
  },

  // Writes width, height, pixel ratio, whether the canvas was cleared and whether the page's pictures were
  // lost (a WebGL context given back without them: the game's side forgets its own and paints them again).
  gyre_web_canvas_size__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_canvas_size: function(out) {
    GyreWeb.fit();
    HEAP32[(out >> 2)] = GyreWeb.canvas.width;
    HEAP32[(out >> 2) + 1] = GyreWeb.canvas.height;
    HEAPF32[(out >> 2) + 2] = window.devicePixelRatio || 1;
    HEAP32[(out >> 2) + 3] = GyreWeb.cleared ? 1 : 0;
    HEAP32[(out >> 2) + 4] = GyreGL.reset ? 1 : 0;
    GyreWeb.cleared = false;
    GyreGL.reset = false;
  },

  gyre_web_now: function() { return performance.now(); },

  gyre_web_begin_frame__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_begin_frame: function(top, bottom) {
    if (GyreWeb.drawer === 'webgl') return GyreGL.begin(top, bottom);
    var x = GyreWeb.ctx, c = GyreWeb.canvas;
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.imageSmoothingEnabled = true;
    // The backdrop's gradient is made again only when its colours or the canvas's height change.
    var kept = GyreWeb.backdrop;
    if (!kept || kept.top !== top || kept.bottom !== bottom || kept.height !== c.height) {
      var g = x.createLinearGradient(0, 0, 0, c.height);
      var css = function(v) { return 'rgb(' + ((v >> 16) & 255) + ',' + ((v >> 8) & 255) + ',' + (v & 255) + ')'; };
      g.addColorStop(0, css(top));
      g.addColorStop(1, css(bottom));
      kept = GyreWeb.backdrop = {top: top, bottom: bottom, height: c.height, gradient: g};
    }
    x.fillStyle = kept.gradient;
    x.fillRect(0, 0, c.width, c.height);
  },

  // Every frame, drawn or not (then it made no canvas call).
  gyre_web_end_frame__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_end_frame: function(drawn, stepMs, standIns, textureBytes, paints) {
    GyreWeb.steps++;
    GyreWeb.busyMs += stepMs;
    GyreWeb.textureBytes = textureBytes;
    GyreWeb.paints = paints;
    GyreWeb.standInRun = standIns > 0 ? GyreWeb.standInRun + 1 : 0;
    GyreWeb.standInRunMax = Math.max(GyreWeb.standInRunMax, GyreWeb.standInRun);
    if (GyreWeb.lastDown && GyreWeb.lastDown.takenIn === GyreWeb.steps) GyreWeb.lastDown.drawn = !!drawn;
    if (!drawn) return;
    if (GyreWeb.drawer === 'webgl') GyreGL.end();
    if (GyreWeb.clipped) {
      GyreWeb.ctx.restore();
      GyreWeb.clipped = false;
    }
    GyreWeb.frames++;
    var t = GyreWeb.tintCanvas;
    if (t && t.width > 1 && GyreWeb.frames - GyreWeb.tintCanvasUsed > 90) {
      t.width = 1;
      t.height = 1;
    }
    var probe = Module['gyrelanceProbe'];
    if (probe) probe(GyreWeb.frames, stepMs);
  },

  // The frame showed nothing new: no animation frame is asked for until input comes or `ms` have passed
  // (the engine's next timed change). Called at the end of a frame (an animation frame, whose loop then
  // asks for no other, or the last rest's own).
  gyre_web_rest__deps: ['$GyreWeb', 'emscripten_pause_main_loop'],
  gyre_web_rest: function(ms) {
    if (GyreWeb.resting) return;
    GyreWeb.resting = true;
    GyreWeb.rests++;
    _emscripten_pause_main_loop();
    GyreWeb.restAudio();
    GyreWeb.restTimer = setTimeout(GyreWeb.restOver, Math.max(0, Math.ceil(ms)));
  },

  gyre_web_texture_create__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_texture_create: function(width, height, rgba) {
    if (GyreWeb.drawer === 'webgl') {
      var texture = GyreGL.upload(width, height, HEAPU8.subarray(rgba, rgba + width * height * 4));
      return GyreWeb.newTexture({texture: texture, width: width, height: height});
    }
    var t = document.createElement('canvas');
    t.width = width;
    t.height = height;
    // The module's pixels as they stand, not a copy of them for the collector to find later.
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    t.getContext('2d').putImageData(image, 0, 0);
    return GyreWeb.newTexture(t);
  },

  gyre_web_texture_destroy__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_texture_destroy: function(id) {
    var t = GyreWeb.textures[id];
    if (!t) return;
    if (GyreWeb.drawer === 'webgl') {
      GyreGL.flush();
      GyreGL.gl.deleteTexture(t.texture);
      GyreWeb.textures[id] = null;
      GyreWeb.free.push(id);
      return;
    }
    // A canvas's pixels go with its size, not only once it is collected.
    t.width = 0;
    t.height = 0;
    GyreWeb.textures[id] = null;
    GyreWeb.free.push(id);
    GyreWeb.tinted.forEach(function(entry, key) { if (entry.id === id) GyreWeb.dropTint(key, entry); });
  },

  // Draws picture `id` through the affine map (a b c d e f) from its pixels to the canvas, tinted and faded.
  gyre_web_draw__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_draw: function(id, a, b, c, d, e, f, r, g, bl, alpha) {
    var p = GyreWeb.textures[id];
    if (!p) return;
    if (GyreWeb.drawer === 'webgl') return GyreGL.quad(p, a, b, c, d, e, f, r, g, bl, alpha);
    var x = GyreWeb.ctx;
    x.setTransform(a, b, c, d, e, f);
    x.globalAlpha = alpha;
    GyreWeb.drawTinted(x, id, r, g, bl);
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
  },

  // A polygon of n canvas points: filled with the colour, or, with a picture, the picture drawn inside it.
  // The points are a fan: each next two make one of its triangles with the first.
  gyre_web_draw_polygon__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_draw_polygon: function(id, points, n, a, b, c, d, e, f, r, g, bl, alpha) {
    if (GyreWeb.drawer === 'webgl') {
      var p = id ? GyreWeb.textures[id] : null;
      if (id && !p) return;
      return GyreGL.fan(p, points, n, a, b, c, d, e, f, r, g, bl, alpha);
    }
    var x = GyreWeb.ctx;
    x.save();
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.beginPath();
    for (var i = 0; i < n; ++i) {
      var px = HEAPF32[(points >> 2) + 2 * i], py = HEAPF32[(points >> 2) + 2 * i + 1];
      if (i === 0) x.moveTo(px, py);
      else x.lineTo(px, py);
    }
    x.closePath();
    x.globalAlpha = alpha;
    if (id) {
      if (GyreWeb.textures[id]) {
        x.clip();
        x.setTransform(a, b, c, d, e, f);
        GyreWeb.drawTinted(x, id, r, g, bl);
      }
    } else {
      x.fillStyle = GyreWeb.fillStyle(r, g, bl);
      x.fill();
    }
    x.restore();
  },

  gyre_web_clip__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_clip: function(on, left, top, width, height) {
    if (GyreWeb.drawer === 'webgl') return GyreGL.clip(on, left, top, width, height);
    var x = GyreWeb.ctx;
    if (GyreWeb.clipped) {
      x.restore();
      GyreWeb.clipped = false;
    }
    if (!on) return;
    x.save();
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.beginPath();
    x.rect(left, top, width, height);
    x.clip();
    GyreWeb.clipped = true;
  },

  // Lays out a block of text (see GyreWeb.layout); writes width, height, lines, widest line and truncated
  // into out[0..4]; with `draw`, answers a white picture of it (0 otherwise).
  gyre_web_text__deps: ['$GyreWeb', '$GyreGL'],
  gyre_web_text: function(text, family, pixelSize, style, lineSpacing, alignX, wrapWidth, maxHeight, draw, out) {
    var s = UTF8ToString(text);
    var font = GyreWeb.font(UTF8ToString(family), pixelSize, style);
    var block = GyreWeb.layout(s, font, pixelSize, lineSpacing, wrapWidth, maxHeight);
    HEAP32[(out >> 2)] = block.width;
    HEAP32[(out >> 2) + 1] = block.height;
    HEAP32[(out >> 2) + 2] = block.lines.length;
    HEAP32[(out >> 2) + 3] = block.widest;
    HEAP32[(out >> 2) + 4] = block.truncated ? 1 : 0;
    if (!draw || block.width > 4096 || block.height > 4096) return 0;
    var gl = GyreWeb.drawer === 'webgl';
    // With WebGL the text is drawn in one canvas kept for that, and kept as a texture.
    if (gl && !GyreWeb.textCanvas) GyreWeb.textCanvas = document.createElement('canvas');
    var t = gl ? GyreWeb.textCanvas : document.createElement('canvas');
    t.width = block.width;
    t.height = block.height;
    var x = t.getContext('2d');
    x.font = font;
    x.fillStyle = '#fff';
    x.textBaseline = 'alphabetic';
    for (var i = 0; i < block.lines.length; ++i) {
      var line = block.lines[i];
      if (!line) continue;
      // Text the game has already put in display order is drawn as it stands (a left-to-right override).
      if (style & 4) line = '\u202d' + line + '\u202c';
      x.direction = (style & 4) || !GyreWeb.rtl(line) ? 'ltr' : 'rtl';
      x.textAlign = x.direction === 'rtl' ? 'right' : 'left';
      var left = Math.round((block.width - block.widths[i]) * alignX);
      var baseline = Math.round(block.pitch * i) + block.ascent;
      x.fillText(line, x.direction === 'rtl' ? left + block.widths[i] : left, baseline);
    }
    if (gl) {
      var texture = GyreGL.upload(t.width, t.height, t);
      // Its pixels are the texture's now.
      t.width = 1;
      t.height = 1;
      return GyreWeb.newTexture({texture: texture, width: block.width, height: block.height});
    }
    t.gyreWhite = true;
    return GyreWeb.newTexture(t);
  },

  // One line as coverage (0..255 a pixel) for the painter's lettering: with capacity 0 only the size is written.
  gyre_web_lettering__deps: ['$GyreWeb'],
  gyre_web_lettering: function(text, pixelHeight, bold, out, capacity, size) {
    var s = UTF8ToString(text);
    var font = GyreWeb.font('default', pixelHeight, bold ? 1 : 0);
    var block = GyreWeb.layout(s, font, pixelHeight, 1, 0, 0);
    HEAP32[(size >> 2)] = block.width;
    HEAP32[(size >> 2) + 1] = block.height;
    if (capacity < block.width * block.height) return 0;
    if (!GyreWeb.letterCanvas) GyreWeb.letterCanvas = document.createElement('canvas');
    var t = GyreWeb.letterCanvas;
    t.width = block.width;
    t.height = block.height;
    var x = t.getContext('2d', {willReadFrequently: true});
    x.font = font;
    x.fillStyle = '#fff';
    x.fillText(block.lines[0] || '', 0, block.ascent);
    var data = x.getImageData(0, 0, block.width, block.height).data;
    for (var i = 0; i < block.width * block.height; ++i) HEAPU8[out + i] = data[i * 4 + 3];
    t.width = 1;
    t.height = 1;
    return 1;
  },

  // ---- sound: the program's own samples played through the page's audio

  gyre_web_audio_clip__deps: ['$GyreWeb'],
  gyre_web_audio_clip: function(samples, count, rate) {
    GyreWeb.clips.push({data: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: rate, buffer: null});
    return GyreWeb.clips.length - 1;
  },

  gyre_web_audio_play__deps: ['$GyreWeb'],
  gyre_web_audio_play: function(clipId, volume, loop, from) {
    var clip = GyreWeb.clips[clipId];
    var a = GyreWeb.audio;
    if (!clip || !a) return 0;
    GyreWeb.audibleAt = performance.now();
    GyreWeb.wakeAudio();
    if (!clip.buffer) {
      clip.buffer = a.createBuffer(1, Math.max(clip.data.length, 1), clip.rate);
      clip.buffer.getChannelData(0).set(clip.data);
    }
    var id = GyreWeb.nextVoice++;
    var voice = {clip: clip, volume: volume, loop: !!loop, offset: from, node: null, gain: a.createGain(), startedAt: 0};
    voice.gain.gain.value = volume;
    voice.gain.connect(GyreWeb.master);
    GyreWeb.voices.set(id, voice);
    GyreWeb.startVoice(id, voice);
    return id;
  },

  $GyreVoice__deps: ['$GyreWeb'],
  $GyreVoice__postset: 'GyreWeb.startVoice = GyreVoice.start; GyreWeb.stopVoice = GyreVoice.stop;',
  $GyreVoice: {
    start: function(id, voice) {
      var a = GyreWeb.audio;
      var node = a.createBufferSource();
      node.buffer = voice.clip.buffer;
      node.loop = voice.loop;
      node.connect(voice.gain);
      var length = voice.clip.buffer.duration;
      var offset = voice.loop ? voice.offset % Math.max(length, 1e-6) : voice.offset;
      if (!voice.loop && offset >= length) {
        GyreWeb.voices.delete(id);
        return;
      }
      node.onended = function() {
        if (voice.node === node) {
          voice.gain.disconnect();
          GyreWeb.voices.delete(id);
        }
      };
      node.start(0, offset);
      voice.node = node;
      voice.startedAt = a.currentTime - offset;
    },
    stop: function(voice) {
      if (!voice.node) return;
      var node = voice.node;
      voice.node = null;
      try { node.stop(); } catch (err) {}
      node.disconnect();
    },
  },

  gyre_web_audio_stop__deps: ['$GyreWeb', '$GyreVoice'],
  gyre_web_audio_stop: function(id) {
    var v = GyreWeb.voices.get(id);
    if (!v) return;
    GyreVoice.stop(v);
    v.gain.disconnect();
    GyreWeb.voices.delete(id);
  },

  gyre_web_audio_pause__deps: ['$GyreWeb', '$GyreVoice'],
  gyre_web_audio_pause: function(id) {
    var v = GyreWeb.voices.get(id);
    if (!v || !v.node) return;
    v.offset = GyreWeb.audio.currentTime - v.startedAt;
    GyreVoice.stop(v);
  },

  gyre_web_audio_resume__deps: ['$GyreWeb', '$GyreVoice'],
  gyre_web_audio_resume: function(id) {
    var v = GyreWeb.voices.get(id);
    if (!v || v.node) return;
    GyreVoice.start(id, v);
  },

  gyre_web_audio_volume__deps: ['$GyreWeb'],
  gyre_web_audio_volume: function(id, volume) {
    if (id === 0) {
      GyreWeb.masterVolume = volume;
      if (GyreWeb.master) GyreWeb.master.gain.value = volume;
      return;
    }
    var v = GyreWeb.voices.get(id);
    if (v) v.gain.gain.value = volume;
  },

  gyre_web_audio_suspend__deps: ['$GyreWeb'],
  gyre_web_audio_suspend: function(paused) {
    GyreWeb.audioPaused = !!paused;
    if (!GyreWeb.audio) return;
    if (paused) {
      GyreWeb.audio.suspend();
    } else if (!document.hidden) {
      GyreWeb.audioResting = false;
      GyreWeb.audio.resume();
    }
  },

  // ---- vibration, links

  gyre_web_vibrate: function(pattern, count) {
    if (!navigator.vibrate) return 0;
    var steps = [];
    for (var i = 0; i < count; ++i) steps.push(HEAP32[(pattern >> 2) + i]);
    try { return navigator.vibrate(steps) ? 1 : 0; } catch (err) { return 0; }
  },

  gyre_web_open_tab: function(url) {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return w === null ? 0 : 1;
  },
});

// Hands /data to IndexedDB; a flush asked for while one runs follows it, so the last one sees every write.
// First the store another tab may have written there is read back, and progress it has beyond this tab's is
// taken into this tab's store, so that this save never lowers it. A browser that keeps nothing is not asked.
mergeInto(LibraryManager.library, {
  $GyreFlush: {busy: false, again: false, done: 0, warned: false},
  $GyreFlush__deps: ['$IDBFS'],
  gyre_web_flush__deps: ['$GyreFlush'],
  gyre_web_flush: function() {
    if (Module['gyrelanceStorage'] === false) return;
    if (GyreFlush.busy) {
      GyreFlush.again = true;
      return;
    }
    GyreFlush.busy = true;
    var push = function() {
      FS.syncfs(false, function(error) {
        GyreFlush.busy = false;
        if (error) {
          err('gyrelance: the data could not be saved in this browser (' + error + ')');
          if (!GyreFlush.warned && Module['gyrelanceNoStorage']) Module['gyrelanceNoStorage']();
          GyreFlush.warned = true;
        } else {
          Module['gyrelanceFlushes'] = ++GyreFlush.done;
        }
        if (GyreFlush.again) {
          GyreFlush.again = false;
          _gyre_web_flush();
        }
      });
    };
    var merge = Module['_gyrelance_merge_stored'];
    if (!merge) return push();
    IDBFS.getDB('/data', function(error, db) {
      if (error) return push();
      var request;
      try {
        request = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).get('/data/prefs.sqlite3');
      } catch (e) {
        return push();
      }
      request.onerror = function(e) { e.preventDefault(); push(); };
      request.onsuccess = function() {
        var entry = request.result;
        if (entry && entry.contents) {
          try {
            // Where the game's side looks for it (WebMain).
            try { FS.mkdir('/tmp/stored'); } catch (e) {}
            FS.writeFile('/tmp/stored/prefs.sqlite3', entry.contents);
            merge();
            FS.unlink('/tmp/stored/prefs.sqlite3');
          } catch (e) {
            err('gyrelance: the store saved by another tab could not be read (' + e + ')');
          }
        }
        push();
      };
    });
  },
});

// The page's drawing with WebGL, where the browser has it: every picture is a texture drawn by one shader that
// multiplies it by the colour it is drawn in, so tints and fades cost nothing and no tinted copy is kept; the
// quads of consecutive draws of one texture go in one call. Pictures are uploaded with their alpha multiplied
// in, blended as the 2D canvas blends (source over, premultiplied), filtered bilinearly as it filters.
mergeInto(LibraryManager.library, {
  $GyreGL: {
    gl: null,
    webgl2: false,
    buffer: null,
    program: null,  // pictures
    plain: null,  // plain fills and the backdrop
    using: null,
    PLAIN: {},  // what a batch of plain fills is drawn with, in place of a texture
    uSize: null,
    uPlainSize: null,
    verts: null,  // x, y, u, v, r, g, b, a per vertex, premultiplied colour
    count: 0,  // floats in verts
    bound: null,  // the texture of the quads in verts
    width: 1,
    height: 1,
    lost: false,
    scissored: false,
    scissorBox: [0, 0, 0, 0],  // left, top, width, height of the clip, in canvas pixels from the top
    top: 0,
    bottom: 0,
    backdropDue: false,
    // Set when the context comes back after a loss: its textures are gone, and the game's side forgets its.
    reset: false,
    FLOATS: 8,
    calls: 0,
    clears: 0,
    CAPACITY: 6 * 4096,  // vertices per call

    // WebGL on `canvas`, unless it is drawn in software (`anyway` takes that too): false when not taken.
    init: function(canvas, anyway) {
      var options = {alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: true,
                     preserveDrawingBuffer: false, powerPreference: 'low-power'};
      var gl = null;
      // Asked on a canvas of its own: one that took WebGL can no longer take the 2D context.
      if (!anyway && GyreGL.software()) return false;
      try {
        gl = canvas.getContext('webgl2', options);
        GyreGL.webgl2 = !!gl;
        if (!gl) gl = canvas.getContext('webgl', options);
      } catch (e) {
        gl = null;
      }
      if (!gl) return false;
      GyreGL.gl = gl;
      GyreGL.verts = new Float32Array(GyreGL.CAPACITY * GyreGL.FLOATS);
      if (!GyreGL.setup()) {
        GyreGL.gl = null;
        return false;
      }
      // A lost context (the phone took its memory back) is asked back; its pictures are painted again.
      canvas.addEventListener('webglcontextlost', function(e) {
        e.preventDefault();
        GyreGL.lost = true;
      });
      canvas.addEventListener('webglcontextrestored', function() {
        GyreGL.lost = false;
        GyreGL.setup();
        GyreWeb.textures = [null];
        GyreWeb.free = [];
        GyreGL.reset = true;
        GyreWeb.wake();
      });
      return true;
    },

    // WebGL without a GPU (the CPU rasterising it) fills the screen more slowly than the 2D canvas does in
    // software (a sixth of the frames fewer here): such a browser keeps the 2D canvas.
    software: function() {
      var renderer = '';
      try {
        var probe = document.createElement('canvas');
        probe.width = 1;
        probe.height = 1;
        var gl = probe.getContext('webgl2') || probe.getContext('webgl');
        if (!gl) return true;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
      } catch (e) {}
      return /SwiftShader|llvmpipe|softpipe|Software|Basic Render/i.test(renderer);
    },

    setup: function() {
      var gl = GyreGL.gl;
      var shader = function(kind, source) {
        var s = gl.createShader(kind);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
      };
      var vertex = shader(gl.VERTEX_SHADER,
        'attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 s; varying vec2 vt; varying vec4 vc;\n' +
        'void main() { vt = t; vc = c; gl_Position = vec4(p.x * 2.0 / s.x - 1.0, 1.0 - p.y * 2.0 / s.y, 0.0, 1.0); }');
      // A large picture needs more than half floats to find its pixels.
      var precision = '#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n';
      var link = function(fragment) {
        var program = gl.createProgram();
        gl.attachShader(program, vertex);
        gl.attachShader(program, shader(gl.FRAGMENT_SHADER, precision + fragment));
        gl.bindAttribLocation(program, 0, 'p');
        gl.bindAttribLocation(program, 1, 't');
        gl.bindAttribLocation(program, 2, 'c');
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
          if (!gl.isContextLost()) err('gyrelance: WebGL refused the page\'s shader: ' + gl.getProgramInfoLog(program));
          return null;
        }
        return program;
      };
      var program = link('uniform sampler2D i; varying vec2 vt; varying vec4 vc;\n' +
                         'void main() { gl_FragColor = texture2D(i, vt) * vc; }');
      // Plain fills and the backdrop read no texture: a drawer without a GPU fills them faster.
      var plain = link('varying vec4 vc;\nvoid main() { gl_FragColor = vc; }');
      if (!program || !plain) return false;
      GyreGL.program = program;
      GyreGL.plain = plain;
      GyreGL.uSize = gl.getUniformLocation(program, 's');
      GyreGL.uPlainSize = gl.getUniformLocation(plain, 's');
      gl.useProgram(program);
      gl.uniform1i(gl.getUniformLocation(program, 'i'), 0);
      GyreGL.using = program;
      GyreGL.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, GyreGL.buffer);
      gl.bufferData(gl.ARRAY_BUFFER, GyreGL.verts.byteLength, gl.DYNAMIC_DRAW);
      var stride = GyreGL.FLOATS * 4;
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, stride, 0);
      gl.enableVertexAttribArray(1);
      gl.vertexAttribPointer(1, 2, gl.FLOAT, false, stride, 8);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(2, 4, gl.FLOAT, false, stride, 16);
      gl.enable(gl.BLEND);
      gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
      gl.disable(gl.DEPTH_TEST);
      gl.disable(gl.CULL_FACE);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
      gl.activeTexture(gl.TEXTURE0);
      GyreGL.count = 0;
      GyreGL.bound = null;
      return true;
    },

    // A texture of w x h straight-alpha RGBA pixels (an array view, or a canvas).
    upload: function(w, h, pixels) {
      var gl = GyreGL.gl;
      GyreGL.flush();
      var t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      if (pixels.nodeName) gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      GyreGL.bound = null;
      return t;
    },

    flush: function() {
      var gl = GyreGL.gl;
      if (GyreGL.count === 0) return;
      var wanted = GyreGL.bound === GyreGL.PLAIN ? GyreGL.plain : GyreGL.program;
      if (GyreGL.using !== wanted) {
        gl.useProgram(wanted);
        GyreGL.using = wanted;
      }
      if (wanted === GyreGL.program) gl.bindTexture(gl.TEXTURE_2D, GyreGL.bound);
      if (GyreGL.webgl2) gl.bufferSubData(gl.ARRAY_BUFFER, 0, GyreGL.verts, 0, GyreGL.count);
      else gl.bufferSubData(gl.ARRAY_BUFFER, 0, GyreGL.verts.subarray(0, GyreGL.count));
      gl.drawArrays(gl.TRIANGLES, 0, GyreGL.count / GyreGL.FLOATS);
      GyreGL.calls++;
      GyreGL.count = 0;
    },

    // Room for n more vertices of texture t.
    reserve: function(t, n) {
      if (GyreGL.bound !== t || GyreGL.count + n * GyreGL.FLOATS > GyreGL.verts.length) {
        GyreGL.flush();
        GyreGL.bound = t;
      }
    },

    vertex: function(x, y, u, v, r, g, b, a) {
      var o = GyreGL.count, d = GyreGL.verts;
      d[o] = x; d[o + 1] = y; d[o + 2] = u; d[o + 3] = v;
      d[o + 4] = r; d[o + 5] = g; d[o + 6] = b; d[o + 7] = a;
      GyreGL.count = o + GyreGL.FLOATS;
    },

    begin: function(top, bottom) {
      var gl = GyreGL.gl, c = GyreWeb.canvas;
      GyreGL.width = c.width;
      GyreGL.height = c.height;
      gl.viewport(0, 0, c.width, c.height);
      gl.disable(gl.SCISSOR_TEST);
      GyreGL.scissored = false;
      gl.useProgram(GyreGL.plain);
      gl.uniform2f(GyreGL.uPlainSize, c.width, c.height);
      gl.useProgram(GyreGL.program);
      gl.uniform2f(GyreGL.uSize, c.width, c.height);
      GyreGL.using = GyreGL.program;
      // The backdrop waits for the frame's first draw: a screen whose first is an opaque panel over all of it
      // does not need it.
      GyreGL.top = top;
      GyreGL.bottom = bottom;
      GyreGL.backdropDue = true;
    },

    backdrop: function() {
      var gl = GyreGL.gl, w = GyreGL.width, h = GyreGL.height, top = GyreGL.top, bottom = GyreGL.bottom;
      GyreGL.backdropDue = false;
      var tr = ((top >> 16) & 255) / 255, tg = ((top >> 8) & 255) / 255, tb = (top & 255) / 255;
      var br = ((bottom >> 16) & 255) / 255, bg = ((bottom >> 8) & 255) / 255, bb = (bottom & 255) / 255;
      GyreGL.reserve(GyreGL.PLAIN, 6);
      var V = GyreGL.vertex;
      V(0, 0, 0.5, 0.5, tr, tg, tb, 1); V(w, 0, 0.5, 0.5, tr, tg, tb, 1); V(0, h, 0.5, 0.5, br, bg, bb, 1);
      V(w, 0, 0.5, 0.5, tr, tg, tb, 1); V(w, h, 0.5, 0.5, br, bg, bb, 1); V(0, h, 0.5, 0.5, br, bg, bb, 1);
      // Opaque, and all of the canvas: a drawer without a GPU is spared blending it.
      if (GyreGL.scissored) gl.disable(gl.SCISSOR_TEST);
      gl.disable(gl.BLEND);
      GyreGL.flush();
      gl.enable(gl.BLEND);
      if (GyreGL.scissored) gl.enable(gl.SCISSOR_TEST);
    },

    // An opaque colour over a rectangle of the canvas whose sides are its axes is a clear of it, which a
    // drawer without a GPU does as fast as a 2D canvas fills it; false when the points are no such rectangle.
    clearRect: function(points, n, r, g, bl) {
      if (n !== 4) return false;
      var base = points >> 2, heap = HEAPF32;
      var x0 = heap[base], y0 = heap[base + 1], x2 = heap[base + 4], y2 = heap[base + 5];
      var x1 = heap[base + 2], y1 = heap[base + 3], x3 = heap[base + 6], y3 = heap[base + 7];
      var upright = x0 === x1 && x2 === x3 && y1 === y2 && y3 === y0;
      var sideways = y0 === y1 && y2 === y3 && x1 === x2 && x3 === x0;
      if (!upright && !sideways) return false;
      // The pixels whose centres are inside, as triangles would cover.
      var left = Math.max(Math.round(Math.min(x0, x2)), 0), right = Math.min(Math.round(Math.max(x0, x2)), GyreGL.width);
      var top = Math.max(Math.round(Math.min(y0, y2)), 0), bottom = Math.min(Math.round(Math.max(y0, y2)), GyreGL.height);
      var gl = GyreGL.gl;
      if (GyreGL.scissored) {
        var s = GyreGL.scissorBox;
        left = Math.max(left, s[0]);
        right = Math.min(right, s[0] + s[2]);
        top = Math.max(top, s[1]);
        bottom = Math.min(bottom, s[1] + s[3]);
      }
      if (right <= left || bottom <= top) return true;
      if (GyreGL.backdropDue) {
        if (left === 0 && top === 0 && right === GyreGL.width && bottom === GyreGL.height) GyreGL.backdropDue = false;
        else GyreGL.backdrop();
      }
      GyreGL.flush();
      gl.enable(gl.SCISSOR_TEST);
      gl.scissor(left, GyreGL.height - bottom, right - left, bottom - top);
      gl.clearColor(r / 255, g / 255, bl / 255, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      GyreGL.clears++;
      if (GyreGL.scissored) {
        var b = GyreGL.scissorBox;
        gl.scissor(b[0], GyreGL.height - b[1] - b[3], b[2], b[3]);
      } else {
        gl.disable(gl.SCISSOR_TEST);
      }
      return true;
    },

    // Picture p through the affine map (a b c d e f) from its pixels to the canvas.
    quad: function(p, a, b, c, d, e, f, r, g, bl, alpha) {
      var w = p.width, h = p.height;
      var k = alpha / 255, R = r * k, G = g * k, B = bl * k;
      if (GyreGL.backdropDue) GyreGL.backdrop();
      GyreGL.reserve(p.texture, 6);
      var V = GyreGL.vertex;
      var x1 = a * w + e, y1 = b * w + f, x2 = c * h + e, y2 = d * h + f, x3 = a * w + c * h + e, y3 = b * w + d * h + f;
      V(e, f, 0, 0, R, G, B, alpha); V(x1, y1, 1, 0, R, G, B, alpha); V(x2, y2, 0, 1, R, G, B, alpha);
      V(x1, y1, 1, 0, R, G, B, alpha); V(x3, y3, 1, 1, R, G, B, alpha); V(x2, y2, 0, 1, R, G, B, alpha);
    },

    // A fan of n canvas points (each next two a triangle with the first): the colour, or picture p seen through it.
    fan: function(p, points, n, a, b, c, d, e, f, r, g, bl, alpha) {
      if (!p && alpha >= 1 && GyreGL.clearRect(points, n, r, g, bl)) return;
      if (GyreGL.backdropDue) GyreGL.backdrop();
      var k = alpha / 255, R = r * k, G = g * k, B = bl * k;
      var det = a * d - b * c;
      if (p && !(Math.abs(det) > 1e-12)) return;
      var sx = p ? 1 / (det * p.width) : 0, sy = p ? 1 / (det * p.height) : 0;
      var base = points >> 2, heap = HEAPF32;
      var t = p ? p.texture : GyreGL.PLAIN;
      for (var i = 1; i + 1 < n; ++i) {
        GyreGL.reserve(t, 3);
        for (var j = 0; j < 3; ++j) {
          var at = j === 0 ? 0 : i + j - 1;
          var x = heap[base + 2 * at], y = heap[base + 2 * at + 1];
          var u = 0.5, v = 0.5;
          if (p) {
            u = (d * (x - e) - c * (y - f)) * sx;
            v = (a * (y - f) - b * (x - e)) * sy;
          }
          GyreGL.vertex(x, y, u, v, R, G, B, alpha);
        }
      }
    },

    clip: function(on, left, top, width, height) {
      var gl = GyreGL.gl;
      GyreGL.flush();
      GyreGL.scissored = !!on;
      if (!on) {
        gl.disable(gl.SCISSOR_TEST);
        return;
      }
      var s = GyreGL.scissorBox;
      s[0] = left;
      s[1] = top;
      s[2] = Math.max(width, 0);
      s[3] = Math.max(height, 0);
      gl.enable(gl.SCISSOR_TEST);
      gl.scissor(s[0], GyreGL.height - s[1] - s[3], s[2], s[3]);
    },

    end: function() {
      if (GyreGL.backdropDue) GyreGL.backdrop();
      GyreGL.flush();
    },
  },
});
