// The browser half of the web back end: what C++ cannot reach by itself. Images are
// rasterised by the browser, text by canvas, sound by Web Audio, saves go to IndexedDB.
// Everything here serves the game's own files; nothing is fetched from anywhere.
mergeInto(LibraryManager.library, {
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
    wakeLock: null,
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
        CoralWeb.audio = new Ctor();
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
          if (CoralWeb.audio.state !== 'running') CoralWeb.audio.resume();
        };
        ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
          window.addEventListener(type, resume, true);
        });
      }
      return CoralWeb.audio;
    },

    // One IndexedDB transaction of the whole save folder: a reload finds the old state or
    // the new, never a mix. Saves made while one is on its way are written by the next.
    sync: function () {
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
        if (CoralWeb.saveAgain) CoralWeb.sync();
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

  // A voice only while the context runs: a sound asked for before the first tap is dropped,
  // not saved up to burst out with all the others at the tap.
  coral_audio_play__deps: ['$CoralWeb'],
  coral_audio_play: function (id, loop, volume) {
    var ctx = CoralWeb.audio;
    var buffer = CoralWeb.clips[id];
    if (!ctx || ctx.state !== 'running' || !buffer) return 0;
    var source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    var gain = ctx.createGain();
    if (loop) {
      // A loop's first sample is seldom at zero: it comes in from silence.
      gain.gain.setValueAtTime(0, ctx.currentTime);
      gain.gain.linearRampToValueAtTime(volume, ctx.currentTime + 0.012);
    } else {
      gain.gain.value = volume;
    }
    source.connect(gain);
    gain.connect(CoralWeb.bus || ctx.destination);
    var voice = CoralWeb.nextVoice++;
    CoralWeb.voices[voice] = { source: source, gain: gain };
    source.onended = function () {
      gain.disconnect();
      delete CoralWeb.voices[voice];
    };
    source.start();
    return voice;
  },

  coral_audio_stop__deps: ['$CoralWeb'],
  coral_audio_stop: function (voice) {
    var v = CoralWeb.voices[voice];
    if (!v) return;
    delete CoralWeb.voices[voice];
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
    var ctx = CoralWeb.audio;
    // A glide, not a step: a step in the level of a sounding wave clicks.
    v.gain.gain.cancelScheduledValues(ctx.currentTime);
    v.gain.gain.setValueAtTime(v.gain.gain.value, ctx.currentTime);
    v.gain.gain.linearRampToValueAtTime(volume, ctx.currentTime + 0.01);
  },

  // ---- saves, screen, typing ---------------------------------------------------------

  coral_save_flush__deps: ['$CoralWeb'],
  coral_save_flush: function () {
    CoralWeb.sync();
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
    if (!('wakeLock' in navigator)) return;
    if (on && CoralWeb.wakeLock === null) {
      navigator.wakeLock.request('screen').then(function (lock) {
        CoralWeb.wakeLock = lock;
      }, function () {});
    } else if (!on && CoralWeb.wakeLock !== null) {
      CoralWeb.wakeLock.release();
      CoralWeb.wakeLock = null;
    }
  },

  coral_audio_state__deps: ['$CoralWeb'],
  coral_audio_state: function () {
    var ctx = CoralWeb.audio;
    return !ctx ? 0 : ctx.state === 'running' ? 2 : 1;
  },
});
