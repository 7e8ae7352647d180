// Runs inside the game's module before main: the save folder is read back from IndexedDB and
// the font is loaded, so the first frame already finds the progress and draws Korean text.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('coral-saves');
  FS.syncfs(true, function (err) {
    // A browser that refuses IndexedDB (a private window, a full disk) still plays; the
    // game starts from nothing and tries to save as it goes.
    if (err) console.error('saves: cannot read IndexedDB (' + (err.message || err) + '); starting without saved progress');
    removeRunDependency('coral-saves');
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
