// Joined to the program's own JavaScript (--js-library): where the browser's
// own helpers are not what the game wants.
mergeInto(LibraryManager.library, {
  // The canvas has at most two pixels to a CSS pixel: the largest pictures
  // are drawn for that, and a phone's three to one filled over twice the
  // pixels each frame (its first frames took the start a few hundred ms).
  emscripten_get_device_pixel_ratio: function () {
    var r = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(r, 2);
  },
});
