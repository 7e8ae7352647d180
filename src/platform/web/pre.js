// Runs inside the game's module before main: the save folder is read back from IndexedDB (by
// the one copy of the game that plays) and the font is loaded, so the first frame already
// finds the progress and draws Korean text.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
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

  var fontUrl = Module['coralFont'];
  if (fontUrl && typeof FontFace !== 'undefined') {
    addRunDependency('coral-font');
    var face = new FontFace('CoralNanum', 'url(' + fontUrl + ')');
    face.load().then(function (loaded) {
      document.fonts.add(loaded);
    }, function (err) {
      console.error('font: cannot load ' + fontUrl + ' (' + err + '); texts use the system font');
    }).then(function () {
      removeRunDependency('coral-font');
    });
  }
});
