// The page around the game: it hands the module its canvas and font, turns touches, clicks
// and keys into the game's input, says in words what went wrong, and installs the offline
// worker. The game itself is coral.js and coral.wasm.
'use strict';
(function () {
  var canvas = document.getElementById('game');
  var notice = document.getElementById('notice');
  var loading = document.getElementById('loading');
  var typing = document.getElementById('typing');
  var running = false;
  var lines = [];

  function say(text) {
    notice.textContent = text;
    notice.hidden = false;
  }
  function keep(text) {
    lines.push(String(text));
    if (lines.length > 200) lines.shift();
  }

  // A line over the cabinet while the game cannot save, and the panel shown when another
  // copy of the game plays (with its one button).
  var saving = document.getElementById('saving');
  var live = document.getElementById('live');
  var liveText = document.getElementById('live-text');
  var liveButton = document.getElementById('live-button');
  function panel(text, label, act) {
    liveText.textContent = text;
    liveButton.textContent = label;
    liveButton.onclick = act;
    live.hidden = false;
  }

  window.coralPage = {
    lines: lines,
    storage: function (how) {
      if (how === 'unread') saving.textContent = '저장소를 읽을 수 없어 지금은 저장하지 않습니다. 읽히는 대로 저장된 게임을 불러옵니다.';
      else if (how === 'reloading') saving.textContent = '저장된 게임을 불러옵니다.';
      saving.hidden = how === 'read';
    },
    elsewhere: function (takeOver) {
      loading.className = 'done';
      panel('게임이 다른 창에서 열려 있습니다.', '여기서 하기', function () {
        live.hidden = true;
        loading.className = '';
        takeOver();
      });
    },
    handedOver: function () {
      running = false;
      panel('게임을 다른 창에서 이어 합니다.', '여기서 다시 하기', function () {
        window.location.reload();
      });
    },
    started: function () {
      running = true;
    },
    drawn: function () {
      loading.className = 'done';
    },
    ended: function () {
      running = false;
      say('게임을 마쳤습니다. 다시 하려면 페이지를 새로 고쳐 주세요.');
    },
    fail: function (what) {
      loading.className = 'done';
      if (what === 'webgl') say('이 브라우저에서는 화면을 그릴 수 없습니다 (WebGL 2 없음). 다른 브라우저로 열어 주세요.');
      else say('게임을 열 수 없습니다: ' + what);
    },
  };

  // ?seed=N draws the spins from that seed (the browser's frame times still drive the game,
  // so it does not replay a session); anything else in the address is ignored.
  var args = [];
  var seed = new URLSearchParams(window.location.search).get('seed');
  if (seed !== null && /^[0-9]{1,19}$/.test(seed)) args = ['--seed', seed];

  // The download's progress on the loading picture's bar: the game's data as it arrives
  // ("... (loaded/total)"), the rest of the start-up a last step.
  var fill = document.getElementById('loading-fill');
  function progress(text) {
    var m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m && +m[2] > 0) fill.style.width = Math.min(95, (95 * m[1]) / m[2]) + '%';
    else if (text === '') fill.style.width = '100%';
  }

  // Asked for at once, beside the game's download: the loading picture's caption is set in it,
  // and the game waits for it before its first frame (pre.js).
  var fontUrl = 'nanum-gothic.woff2';
  var fontReady = null;
  if (typeof FontFace !== 'undefined') {
    fontReady = new FontFace('CoralNanum', 'url(' + fontUrl + ')').load().then(function (loaded) {
      document.fonts.add(loaded);
    });
    fontReady.catch(function () {});  // said by pre.js, once
  }

  window.Module = {
    setStatus: progress,
    arguments: args,
    canvas: canvas,
    coralFont: fontUrl,
    coralFontReady: fontReady,
    print: function (text) {
      keep(text);
      console.log(text);
    },
    printErr: function (text) {
      keep(text);
      console.warn(text);
    },
    onAbort: function (what) {
      running = false;
      loading.className = 'done';
      say('게임이 멈췄습니다. 페이지를 새로 고쳐 주세요. (' + what + ')');
    },
  };

  // The browser's first drawing context and sound output cost it a start of their own (the GPU
  // and audio services: up to a second in a software renderer), which would otherwise come
  // after the download, in the game's first calls. Made now, while the game downloads (the
  // downloads do not wait for this page: index.html preloads them); the game's own requests
  // get these back. The attributes are the ones WebDraw::Open asks for.
  function warm() {
    // At the size the game will give it (library_coral.js, coral_canvas_size): a drawing
    // buffer made again at another size is another wait.
    var ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    try {
      var gl = canvas.getContext('webgl2', { alpha: false, depth: false, stencil: false, antialias: false, premultipliedAlpha: true, preserveDrawingBuffer: false });
      // A question that needs its answer (a small shader compiled) waits here for the GPU
      // process to have set the context up, which the game's first one would wait for.
      if (gl) {
        var shader = gl.createShader(gl.VERTEX_SHADER);
        gl.shaderSource(shader, '#version 300 es\nvoid main() { gl_Position = vec4(0.0); }');
        gl.compileShader(shader);
        gl.getShaderParameter(shader, gl.COMPILE_STATUS);
        gl.deleteShader(shader);
      }
    } catch (e) {}
    var Audio = window.AudioContext || window.webkitAudioContext;
    if (Audio && !Module.coralAudio) {
      try {
        Module.coralAudio = new Audio();
      } catch (e) {}
    }
  }
  setTimeout(warm, 0);

  // Device pixels of the canvas, which is what the game's letterbox is measured in; a canvas
  // turned a quarter (page.css) is read back through its turn.
  function at(event) {
    var r = canvas.getBoundingClientRect();
    var x = event.clientX - r.left, y = event.clientY - r.top, w = r.width, h = r.height, t;
    if (canvas.dataset.turn === 'cw') {
      t = x;
      x = y;
      y = w - t;
    } else if (canvas.dataset.turn === 'ccw') {
      t = x;
      x = h - y;
      y = t;
    }
    if (canvas.dataset.turn) {
      t = w;
      w = h;
      h = t;
    }
    return [x * canvas.width / Math.max(w, 1), y * canvas.height / Math.max(h, 1)];
  }
  function pointer(kind) {
    return function (event) {
      // One finger is one pointer; a second one at the same time is not a second press.
      if (!running || !event.isPrimary) return;
      if (kind === 0) {
        try {
          canvas.setPointerCapture(event.pointerId);
        } catch (e) {}
      }
      var p = at(event);
      Module._coral_pointer(kind, p[0], p[1]);
      event.preventDefault();
    };
  }
  canvas.addEventListener('pointerdown', pointer(0));
  canvas.addEventListener('pointermove', pointer(1));
  canvas.addEventListener('pointerup', pointer(2));
  canvas.addEventListener('pointercancel', pointer(2));
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  function key(down) {
    return function (event) {
      if (!running) return;
      // Ctrl+A selects the whole field; a held key's repeats go on (a held Backspace deletes).
      const name = (event.ctrlKey || event.metaKey) && (event.key === 'a' || event.key === 'A') ? 'SelectAll' : event.key;
      Module.ccall('coral_key', null, ['string', 'number'], [name, down ? (event.repeat ? 2 : 1) : 0]);
      if (name === 'SelectAll') event.preventDefault();
      if (event.key === 'Backspace' || event.key === 'Tab' || event.key === ' ') event.preventDefault();
    };
  }
  window.addEventListener('keydown', key(true));
  window.addEventListener('keyup', key(false));
  typing.addEventListener('input', function () {
    if (running && typing.value !== '') Module.ccall('coral_text', null, ['string'], [typing.value]);
    typing.value = '';
  });

  // The browser may take the drawing context away (a GPU reset, too many pages open); the
  // game rebuilds it when it comes back, and if it does not, says so.
  var lostTimer = 0;
  canvas.addEventListener('webglcontextlost', function () {
    clearTimeout(lostTimer);
    lostTimer = setTimeout(function () {
      say('화면을 다시 그릴 수 없습니다. 페이지를 새로 고쳐 주세요.');
    }, 5000);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    clearTimeout(lostTimer);
    notice.hidden = true;
  });

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('offline play is not available: ' + err);
      });
    });
  }
})();
