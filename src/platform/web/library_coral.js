// The browser half of the web back end: what C++ cannot reach by itself. Images are
// rasterised by the browser, text by canvas, sound by Web Audio, saves go to IndexedDB.
// Everything here serves the game's own files; nothing is fetched from anywhere.
mergeInto(LibraryManager.library, {
  $CoralWeb__deps: ['$FS', '$IDBFS'],
  $CoralWeb: {
    textCanvas: null,
    clips: [null],
    voices: {},
    nextVoice: 1,
    audio: null,
    bus: null,
    saving: false,
    saveAgain: false,
    saveFailed: false,
    retryTimer: 0,
    afterSave: [],
    // 'reading' until the store is read back at start, 'read' once it was, 'unread' when the
    // browser refused: a store that could not be read is never written over.
    store: 'reading',
    live: true,  // this copy is the one that plays and saves
    release: null,
    channel: null,  // the copies' BroadcastChannel
    wakeLock: null,
    wantAwake: false,
    unlocked: false,  // a tap has let the sound start
    hiddenStop: false,  // the sound was stopped because the page was hidden
    fontFamily: '"CoralNanum", sans-serif',

    // The texture (made in GL's table, so C++ can bind it by number) for a canvas or image.
    upload: function (source) {
      var gl = GLctx;
      var tex = gl.createTexture();
      var id = GL.getNewId(GL.textures);
      tex.name = id;
      GL.textures[id] = tex;
      gl.bindTexture(gl.TEXTURE_2D, tex);
      // Premultiplied on the way in, so filtering never bleeds dark fringes at edges.
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.bindTexture(gl.TEXTURE_2D, null);
      return id;
    },

    // Drawing an SVG into a canvas is the browser's dearest step, and it runs on the page's
    // one thread: a few milliseconds of it per frame, so the loading screen keeps moving.
    raster: [],
    pumping: false,
    pump: function () {
      if (CoralWeb.pumping) return;
      CoralWeb.pumping = true;
      requestAnimationFrame(function step() {
        var start = performance.now();
        while (CoralWeb.raster.length > 0 && performance.now() - start < 8) CoralWeb.raster.shift()();
        if (CoralWeb.raster.length > 0) requestAnimationFrame(step);
        else CoralWeb.pumping = false;
      });
    },

    // Web Audio starts suspended; the first tap or key resumes it, as browsers require.
    context: function () {
      if (CoralWeb.audio === null) {
        var Ctor = window.AudioContext || window.webkitAudioContext;
        if (!Ctor) return null;
        // The page may have made it already, while the game downloaded (page.js).
        CoralWeb.audio = Module['coralAudio'] || new Ctor();
        // Every voice goes through one limiter, so sounds piling up never clip the output.
        var limiter = CoralWeb.audio.createDynamicsCompressor();
        limiter.threshold.value = -6;
        limiter.knee.value = 0;
        limiter.ratio.value = 20;
        limiter.attack.value = 0.002;
        limiter.release.value = 0.08;
        limiter.connect(CoralWeb.audio.destination);
        CoralWeb.bus = limiter;
        var resume = function () {
          if (CoralWeb.audio.state !== 'running' && document.visibilityState !== 'hidden') CoralWeb.audio.resume();
        };
        ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
          window.addEventListener(type, resume, true);
        });
        CoralWeb.audio.addEventListener('statechange', function () {
          if (CoralWeb.audio.state === 'running' && !CoralWeb.unlocked) {
            CoralWeb.unlocked = true;
            CoralWeb.startWaiting();
          }
        });
      }
      return CoralWeb.audio;
    },

    // A voice asked for before the first tap waits; the tap starts it where it would be by
    // now (a tune that loops, at its place in the loop; a sound already over, never).
    start: function (v, offset) {
      var ctx = CoralWeb.audio;
      var source = ctx.createBufferSource();
      source.buffer = v.buffer;
      source.loop = v.loop;
      var gain = ctx.createGain();
      if (v.loop) {
        // A loop's first sample is seldom at zero: it comes in from silence.
        gain.gain.setValueAtTime(0, ctx.currentTime);
        gain.gain.linearRampToValueAtTime(v.volume, ctx.currentTime + 0.012);
      } else {
        gain.gain.value = v.volume;
      }
      source.connect(gain);
      gain.connect(CoralWeb.bus || ctx.destination);
      v.source = source;
      v.gain = gain;
      source.onended = function () {
        gain.disconnect();
        if (CoralWeb.voices[v.id] === v) delete CoralWeb.voices[v.id];
      };
      source.start(0, offset);
    },
    startWaiting: function () {
      var now = performance.now();
      Object.keys(CoralWeb.voices).forEach(function (id) {
        var v = CoralWeb.voices[id];
        if (v.source) return;
        var at = (now - v.asked) / 1000;
        var length = v.buffer.duration;
        if (v.loop) CoralWeb.start(v, length > 0 ? at % length : 0);
        else if (at < length) CoralWeb.start(v, at);
        else delete CoralWeb.voices[id];
      });
    },

    // A hidden page is a pause: the sound stops with the frames and goes on where it was when
    // the page is shown; the screen is asked to stay awake again (the browser lets go of the
    // wake lock whenever the page is hidden).
    shown: function () {
      var hidden = document.visibilityState === 'hidden';
      var ctx = CoralWeb.audio;
      if (hidden) {
        if (ctx && ctx.state === 'running') {
          CoralWeb.hiddenStop = true;
          ctx.suspend();
        }
        Module['coralHiddenAt'] = performance.now();
        return;
      }
      Module['coralShownAt'] = performance.now();
      if (ctx && CoralWeb.hiddenStop) {
        CoralWeb.hiddenStop = false;
        ctx.resume();
      }
      if (Module['_coral_page_shown']) Module['_coral_page_shown']();
      if (CoralWeb.wantAwake) CoralWeb.awake();
    },
    awake: function () {
      if (!('wakeLock' in navigator) || CoralWeb.wakeLock !== null || document.visibilityState === 'hidden') return;
      CoralWeb.wakeLock = 'asking';
      navigator.wakeLock.request('screen').then(function (lock) {
        if (!CoralWeb.wantAwake) {
          lock.release();
          CoralWeb.wakeLock = null;
          return;
        }
        CoralWeb.wakeLock = lock;
        lock.addEventListener('release', function () {
          if (CoralWeb.wakeLock === lock) CoralWeb.wakeLock = null;
        });
      }, function () {
        CoralWeb.wakeLock = null;
      });
    },

    // ---- the screen's orientation -------------------------------------------------------
    // A landscape screen on a phone held upright: the browser turns the screen only when it
    // lets the page lock its orientation (an installed app, full screen). Elsewhere the page
    // lays the canvas out landscape and turns it a quarter (page.css, data-turn), so the
    // cabinet fills the phone held sideways; taps come back through the same turn (page.js).
    orientation: 0,  // 0 portrait, 1 landscape left, 2 upside down, 3 landscape right
    lockOrientation: function () {
      var so = window.screen && screen.orientation;
      if (!so || !so.lock) return;
      var types = ['portrait-primary', 'landscape-primary', 'portrait-secondary', 'landscape-secondary'];
      // Refused outside full screen in most browsers: the turn below stands in.
      so.lock(types[CoralWeb.orientation]).then(CoralWeb.turn, function () {});
    },
    turn: function () {
      var canvas = Module['canvas'];
      if (!canvas) return;
      var o = CoralWeb.orientation;
      var type = (window.screen && screen.orientation && screen.orientation.type) || '';
      // Held upright: a page taller than wide on a screen that is not itself landscape (a
      // narrow window on a desktop's monitor is left as it is).
      var upright = window.innerHeight > window.innerWidth && type.indexOf('landscape') !== 0;
      var turn = upright && o === 1 ? 'cw' : upright && o === 3 ? 'ccw' : '';
      if ((canvas.dataset.turn || '') !== turn) {
        if (turn) canvas.dataset.turn = turn;
        else delete canvas.dataset.turn;
      }
    },

    // ---- the saved game ----------------------------------------------------------------
    // The save folder lives in memory and is copied to IndexedDB by IDBFS: each copy takes
    // only the files whose time stamp changed, in one transaction, so a tab closed during a
    // copy leaves the previous files whole.
    page: function (what, arg) {
      if (window.coralPage && window.coralPage[what]) window.coralPage[what](arg);
    },
    readStore: function (done) {
      FS.syncfs(true, function (err) {
        if (!err) {
          CoralWeb.store = 'read';
          done();
          return;
        }
        // The game plays, says that it does not save, and never writes what it has over a
        // store it could not read; once the store reads, the page loads again from it.
        CoralWeb.store = 'unread';
        console.error('saves: cannot read IndexedDB (' + (err.message || err) + '); the game plays without saving until it can');
        CoralWeb.page('storage', 'unread');
        done();
        CoralWeb.tryRead();
      });
    },
    tryRead: function () {
      setTimeout(function () {
        IDBFS.getRemoteSet({ mountpoint: '/save' }, function (err) {
          if (err) {
            CoralWeb.tryRead();
            return;
          }
          console.log('saves: IndexedDB can be read now; loading the saved game from it');
          CoralWeb.page('storage', 'reloading');
          location.reload();
        });
      }, 2000);
    },

    // One copy of the game plays at a time (two tabs, or the installed app and a tab), held
    // by a Web Lock: another copy waits, says the game is open elsewhere and offers to take
    // over, which makes the one playing save and stop first. Where there are no Web Locks
    // (a page not served over https or from localhost), the copies ask each other on a
    // BroadcastChannel instead (ask).
    claim: function (start) {
      var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('coral-reels') : null;
      CoralWeb.channel = channel;
      var started = false;
      var hold = function () {
        if (!started) {
          started = true;
          start();
        }
        if (channel) {
          channel.onmessage = function (event) {
            var what = (event.data && event.data.what) || event.data;
            if (what === 'take-over') CoralWeb.handOver();
            else if (what === 'who' && CoralWeb.live) channel.postMessage({ what: 'here' });
          };
          // Any copy that asked while this one was making up its mind hears it now.
          if (!navigator.locks) channel.postMessage({ what: 'here' });
        }
        return new Promise(function (release) {
          CoralWeb.release = release;
        });
      };
      if (navigator.locks) {
        navigator.locks.request('coral-reels-live', { ifAvailable: true }, function (lock) {
          if (lock) return hold();
          CoralWeb.page('elsewhere', function () {
            navigator.locks.request('coral-reels-live', hold);
            if (channel) channel.postMessage('take-over');
          });
          return undefined;
        });
      } else if (channel) {
        CoralWeb.ask(channel, hold);
      } else {
        console.warn('saves: this page cannot tell whether the game is open elsewhere (no Web Locks, no BroadcastChannel here)');
        hold();
      }
    },
    // Without Web Locks: a copy asks whether one plays; the one that plays answers at once. A
    // copy that hears nothing within a moment plays; two that start together agree on the one
    // that drew the smaller number, and the other hears from it once it plays.
    ask: function (channel, hold) {
      var me = Math.random();
      var beaten = false;
      var answered = false;
      var timer = 0;
      channel.onmessage = function (event) {
        var d = event.data || {};
        if (d.what === 'who' && typeof d.id === 'number' && d.id < me) beaten = true;
        if (d.what !== 'here' || answered) return;
        answered = true;
        clearTimeout(timer);
        CoralWeb.page('elsewhere', function () {
          CoralWeb.takeOver(channel, hold);
        });
      };
      channel.postMessage({ what: 'who', id: me });
      timer = setTimeout(function () {
        if (answered) return;
        if (!beaten) hold();
        // The one that drew less has not said it plays (it went away): asked again.
        else timer = setTimeout(function () {
          if (!answered) CoralWeb.ask(channel, hold);
        }, 2000);
      }, 400);
    },
    // The playing copy saves, stops and says so ('released'); one that cannot answer (a tab the
    // browser froze) is not waited for long.
    takeOver: function (channel, hold) {
      var done = false;
      var go = function () {
        if (done) return;
        done = true;
        hold();
      };
      channel.onmessage = function (event) {
        if (event.data && event.data.what === 'released') go();
      };
      channel.postMessage('take-over');
      setTimeout(go, 5000);
    },
    handOver: function () {
      if (!CoralWeb.live) return;
      if (Module['_coral_stop']) Module['_coral_stop']();
      if (CoralWeb.audio) CoralWeb.audio.suspend();
      CoralWeb.flush(function () {
        CoralWeb.live = false;
        console.log('saves: the game goes on in another window');
        CoralWeb.page('handedOver');
        if (CoralWeb.release) CoralWeb.release();
        if (CoralWeb.channel) CoralWeb.channel.postMessage({ what: 'released' });
      });
    },
    // Calls back once everything saved so far is in the store (or cannot be).
    flush: function (done) {
      if (CoralWeb.store !== 'read') {
        done();
        return;
      }
      CoralWeb.afterSave.push(done);
      CoralWeb.sync();
    },

    // One IndexedDB transaction of what changed in the save folder: a reload finds the old
    // state or the new, never a mix. Saves made while one is on its way are written by the next.
    sync: function () {
      if (CoralWeb.store !== 'read' || !CoralWeb.live) {
        Module['coralSavesHeld'] = (Module['coralSavesHeld'] || 0) + 1;
        return;
      }
      if (CoralWeb.saving) {
        CoralWeb.saveAgain = true;
        return;
      }
      CoralWeb.saving = true;
      CoralWeb.saveAgain = false;
      FS.syncfs(false, function (err) {
        CoralWeb.saving = false;
        if (err) {
          if (!CoralWeb.saveFailed) console.error('saves: IndexedDB refused the save (' + (err.message || err) + '); the game plays on and tries again');
          CoralWeb.saveFailed = true;
          Module['coralSaveErrors'] = (Module['coralSaveErrors'] || 0) + 1;
          // Tried again a little later, and with the next save in any case.
          if (!CoralWeb.retryTimer)
            CoralWeb.retryTimer = setTimeout(function () {
              CoralWeb.retryTimer = 0;
              CoralWeb.sync();
            }, 5000);
        } else {
          if (CoralWeb.saveFailed) console.log('saves: IndexedDB takes saves again');
          CoralWeb.saveFailed = false;
          Module['coralSaves'] = (Module['coralSaves'] || 0) + 1;
        }
        if (CoralWeb.saveAgain) {
          CoralWeb.sync();
          return;
        }
        var after = CoralWeb.afterSave;
        CoralWeb.afterSave = [];
        after.forEach(function (f) {
          f();
        });
      });
    },
  },

  // ---- images -------------------------------------------------------------------------

  coral_image_begin__deps: ['$CoralWeb', '$GL'],
  coral_image_begin: function (request, svg, length, width, height) {
    var blob = new Blob([HEAPU8.slice(svg, svg + length)], { type: 'image/svg+xml' });
    var url = URL.createObjectURL(blob);
    var img = new Image();
    var finish = function (texture) {
      URL.revokeObjectURL(url);
      Module['_coral_image_done'](request, texture);
    };
    img.onload = function () {
      CoralWeb.raster.push(function () {
        var canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        // A canvas kept in memory: it is drawn once and uploaded, never shown, and a GPU
        // canvas would cost a round trip to the GPU process for each image.
        var ctx = canvas.getContext('2d', { willReadFrequently: true });
        ctx.drawImage(img, 0, 0, width, height);
        finish(GLctx && !GLctx.isContextLost() ? CoralWeb.upload(canvas) : 0);
      });
      CoralWeb.pump();
    };
    img.onerror = function () {
      finish(-1);
    };
    img.src = url;
  },

  coral_texture_free__deps: ['$GL'],
  coral_texture_free: function (id) {
    var tex = GL.textures[id];
    if (!tex) return;
    if (GLctx && !GLctx.isContextLost()) GLctx.deleteTexture(tex);
    GL.textures[id] = null;
  },

  // ---- text ---------------------------------------------------------------------------

  // Lines broken at line feeds and, with a wrap width, between words (inside a word too long
  // for a line), drawn white; the size of the raster goes to size[0], size[1].
  coral_text_make__deps: ['$CoralWeb', '$GL'],
  coral_text_make: function (textPtr, pixels, wrap, align, size) {
    var text = UTF8ToString(textPtr);
    if (CoralWeb.textCanvas === null) CoralWeb.textCanvas = document.createElement('canvas');
    var canvas = CoralWeb.textCanvas;
    var ctx = canvas.getContext('2d', { willReadFrequently: true });
    var font = pixels + 'px ' + CoralWeb.fontFamily;
    ctx.font = font;
    var lines = [];
    text.split('\n').forEach(function (para) {
      if (wrap <= 0 || ctx.measureText(para).width <= wrap) {
        lines.push(para);
        return;
      }
      var line = '';
      para.split(' ').forEach(function (word) {
        var next = line === '' ? word : line + ' ' + word;
        if (ctx.measureText(next).width <= wrap) {
          line = next;
          return;
        }
        if (line !== '') lines.push(line);
        line = '';
        // A word wider than the line goes in pieces.
        var piece = '';
        Array.from(word).forEach(function (ch) {
          if (piece !== '' && ctx.measureText(piece + ch).width > wrap) {
            lines.push(piece);
            piece = '';
          }
          piece += ch;
        });
        line = piece;
      });
      lines.push(line);
    });
    var metrics = ctx.measureText('가Ag');
    var ascent = Math.ceil(metrics.fontBoundingBoxAscent || pixels * 0.92);
    var descent = Math.ceil(metrics.fontBoundingBoxDescent || pixels * 0.23);
    var lineHeight = ascent + descent;
    var width = 1;
    lines.forEach(function (l) {
      width = Math.max(width, Math.ceil(ctx.measureText(l).width));
    });
    if (wrap > 0 && lines.length > 1) width = Math.max(width, wrap);
    var height = Math.max(1, lineHeight * lines.length);
    canvas.width = width;
    canvas.height = height;
    ctx.font = font;  // resizing a canvas forgets its state
    ctx.fillStyle = '#ffffff';
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    var x = align === 0 ? 0 : align === 2 ? width : width / 2;
    lines.forEach(function (l, i) {
      ctx.fillText(l, x, i * lineHeight + ascent);
    });
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    return GLctx && !GLctx.isContextLost() ? CoralWeb.upload(canvas) : 0;
  },

  // ---- sound --------------------------------------------------------------------------

  // Made with the page, so that the first tap, whatever it does, is the one that starts it.
  coral_audio_open__deps: ['$CoralWeb'],
  coral_audio_open: function () {
    return CoralWeb.context() !== null ? 1 : 0;
  },

  coral_audio_clip__deps: ['$CoralWeb'],
  coral_audio_clip: function (samples, count, rate, channels) {
    var ctx = CoralWeb.context();
    if (ctx === null || count <= 0) return 0;
    var frames = Math.floor(count / channels);
    var buffer = ctx.createBuffer(channels, Math.max(frames, 1), rate);
    var pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
    for (var c = 0; c < channels; ++c) {
      var out = buffer.getChannelData(c);
      for (var i = 0; i < frames; ++i) out[i] = pcm[i * channels + c] / 32768;
    }
    CoralWeb.clips.push(buffer);
    return CoralWeb.clips.length - 1;
  },

  coral_audio_clip_free__deps: ['$CoralWeb'],
  coral_audio_clip_free: function (id) {
    CoralWeb.clips[id] = null;
  },

  // Before the first tap a voice waits (see startWaiting): the game counts it as sounding,
  // and the tap starts it at its place rather than all the waiting ones at once from the top.
  coral_audio_play__deps: ['$CoralWeb'],
  coral_audio_play: function (id, loop, volume) {
    var ctx = CoralWeb.audio;
    var buffer = CoralWeb.clips[id];
    if (!ctx || !buffer) return 0;
    var voice = CoralWeb.nextVoice++;
    var v = { id: voice, buffer: buffer, loop: !!loop, volume: volume, asked: performance.now(), source: null, gain: null };
    CoralWeb.voices[voice] = v;
    if (CoralWeb.unlocked || ctx.state === 'running') {
      CoralWeb.unlocked = true;
      CoralWeb.start(v, 0);
    }
    return voice;
  },

  coral_audio_stop__deps: ['$CoralWeb'],
  coral_audio_stop: function (voice) {
    var v = CoralWeb.voices[voice];
    if (!v) return;
    delete CoralWeb.voices[voice];
    if (!v.source) return;
    // A short fade rather than a cut, which would click; the voice ends when it is silent.
    var ctx = CoralWeb.audio;
    var end = ctx.currentTime + 0.03;
    v.gain.gain.cancelScheduledValues(ctx.currentTime);
    v.gain.gain.setValueAtTime(v.gain.gain.value, ctx.currentTime);
    v.gain.gain.linearRampToValueAtTime(0, end);
    try {
      v.source.stop(end);
    } catch (e) {
      v.gain.disconnect();
    }
  },

  coral_audio_volume__deps: ['$CoralWeb'],
  coral_audio_volume: function (voice, volume) {
    var v = CoralWeb.voices[voice];
    if (!v) return;
    v.volume = volume;
    if (!v.gain) return;
    var ctx = CoralWeb.audio;
    // A glide, not a step: a step in the level of a sounding wave clicks.
    v.gain.gain.cancelScheduledValues(ctx.currentTime);
    v.gain.gain.setValueAtTime(v.gain.gain.value, ctx.currentTime);
    v.gain.gain.linearRampToValueAtTime(volume, ctx.currentTime + 0.01);
  },

  // What the page's state reports of the sound: voices sounding, and voices waiting for a tap.
  coral_audio_voices__deps: ['$CoralWeb'],
  coral_audio_voices: function (waiting) {
    return Object.keys(CoralWeb.voices).filter(function (id) {
      return !CoralWeb.voices[id].source === !!waiting;
    }).length;
  },

  // ---- saves, screen, typing ---------------------------------------------------------

  coral_save_flush__deps: ['$CoralWeb'],
  coral_save_flush: function () {
    CoralWeb.sync();
  },

  // A file renamed into the save folder gets a time stamp later than any before it, so a
  // file written twice within one millisecond is still seen as changed by the next copy.
  coral_save_stamp__deps: ['$CoralWeb', '$FS'],
  coral_save_stamp: function (pathPtr) {
    var path = UTF8ToString(pathPtr);
    var now = Math.max(Date.now(), (CoralWeb.lastStamp || 0) + 1);
    CoralWeb.lastStamp = now;
    try {
      FS.utime(path, now, now);
    } catch (e) {}
  },

  // The canvas in device pixels, kept at its shown size times the pixel ratio.
  coral_canvas_size: function (size) {
    var canvas = Module['canvas'];
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    HEAP32[size >> 2] = w;
    HEAP32[(size >> 2) + 1] = h;
    HEAPF32[(size >> 2) + 2] = ratio;
  },

  coral_text_input: function (on) {
    var field = document.getElementById('typing');
    if (!field) return;
    if (on) {
      field.value = '';
      field.focus();
    } else {
      field.blur();
    }
  },

  coral_never_sleep__deps: ['$CoralWeb'],
  coral_never_sleep: function (on) {
    CoralWeb.wantAwake = !!on;
    if (on) {
      CoralWeb.awake();
    } else if (CoralWeb.wakeLock !== null && CoralWeb.wakeLock !== 'asking') {
      CoralWeb.wakeLock.release();
      CoralWeb.wakeLock = null;
    }
  },

  coral_leave_full_screen: function () {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
  },

  coral_screen_orientation__deps: ['$CoralWeb'],
  coral_screen_orientation: function (o) {
    CoralWeb.orientation = o;
    CoralWeb.lockOrientation();
    CoralWeb.turn();
  },

  // The page's life: shown and hidden, turned, in and out of full screen (where a lock of the
  // orientation may be allowed).
  coral_page_open__deps: ['$CoralWeb'],
  coral_page_open: function () {
    document.addEventListener('visibilitychange', CoralWeb.shown);
    window.addEventListener('resize', CoralWeb.turn);
    if (window.screen && screen.orientation && screen.orientation.addEventListener) screen.orientation.addEventListener('change', CoralWeb.turn);
    document.addEventListener('fullscreenchange', CoralWeb.lockOrientation);
  },

  coral_audio_state__deps: ['$CoralWeb'],
  coral_audio_state: function () {
    var ctx = CoralWeb.audio;
    return !ctx ? 0 : ctx.state === 'running' ? 2 : 1;
  },
});
