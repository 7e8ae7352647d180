// Runs inside the game's module before main: the save folder is read back from IndexedDB (by
// the one copy of the game that plays) and the font is loaded, so the first frame already
// finds the progress and draws Korean text. Both start as soon as this script runs (preInit),
// while the WebAssembly is still on its way, rather than after it (preRun).
Module['preInit'] = Module['preInit'] || [];
Module['preInit'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  // Once this copy is the one that plays: a browser that refuses IndexedDB (a private
  // window, a full disk) still plays, without saving, until the store can be read.
  addRunDependency('coral-saves');
  CoralWeb.claim(function () {
    CoralWeb.readStore(function () {
      removeRunDependency('coral-saves');
    });
  });

  // The page asks for the font first thing (its caption uses it too) and hands over the
  // promise; failing that, the font is asked for here.
  var font = Module['coralFontReady'];
  var fontUrl = Module['coralFont'];
  if (!font && fontUrl && typeof FontFace !== 'undefined') {
    font = new FontFace('CoralNanum', 'url(' + fontUrl + ')').load().then(function (loaded) {
      document.fonts.add(loaded);
    });
  }
  if (font) {
    addRunDependency('coral-font');
    font.catch(function (err) {
      console.error('font: cannot load ' + fontUrl + ' (' + err + '); texts use the system font');
    }).then(function () {
      removeRunDependency('coral-font');
    });
  }
});
