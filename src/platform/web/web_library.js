// SPDX-License-Identifier: MIT
// The page's side of the web backend, linked into the program's loader: the calls the program's
// thread makes to the page (each runs on the page's thread; the loader proxies it there). The
// page itself (page.js) provides Module.snvReady, Module.snvEnded and Module.snvPrepareAudio.
mergeInto(LibraryManager.library, {
  // The program is loaded and waits for the visitor's click.
  snv_page_ready__proxy: 'async',
  snv_page_ready: function () {
    if (Module.snvReady) Module.snvReady();
  },

  // The program has ended with `status`; the page keeps showing its last screen.
  snv_page_ended__proxy: 'async',
  snv_page_ended: function (status) {
    if (Module.snvEnded) Module.snvEnded(status);
  },

  // Opens the sound device: an audio context at the device's rate, with the worklet of
  // sound_worklet.js playing the ring at `shared` (see audio_engine.cpp for its layout). Sets the
  // state word to 1 once it plays, or -1 when the browser gives no audio.
  // The run's trace, `size` bytes of text at `text`, for the page to offer as a download. Synchronous,
  // since the program frees the text after the call; the page keeps a copy.
  snv_page_trace__proxy: 'sync',
  snv_page_trace: function (text, size) {
    if (Module.snvTrace) Module.snvTrace(HEAPU8.slice(text, text + size));
  },

  snv_sound_open__proxy: 'async',
  snv_sound_open: function (rate, shared, ringFrames) {
    var words = new Int32Array(HEAP8.buffer, shared, 20);
    var fail = function (why) {
      console.warn('snorkelvisan: no sound: ' + why);
      Atomics.store(words, 0, -1);
      Atomics.notify(words, 0);
    };
    try {
      // The page prepares a context on the click (Module.snvPrepareAudio); another rate needs
      // another context.
      if (!Module.snvAudio || Module.snvAudio.sampleRate !== rate || Module.snvAudio.state === 'closed') {
        if (Module.snvAudio) Module.snvAudio.close();
        Module.snvPrepareAudio(rate);
      }
      var context = Module.snvAudio;
      Module.snvWorklet.then(function () {
        var node = new AudioWorkletNode(context, 'snv-sound', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
        node.port.postMessage({ memory: HEAP8.buffer, shared: shared, ringFrames: ringFrames });
        node.connect(context.destination);
        Module.snvAudioNode = node;
        return context.resume();
      }).then(function () {
        // Until the page's clock of the sound runs (page.js), what the browser says at the start.
        var latency = (context.baseLatency || 0) + (context.outputLatency || 0);
        Atomics.store(words, 4, Math.round(latency * rate));
        Module.snvSoundWords = words;
        Atomics.store(words, 0, 1);
        Atomics.notify(words, 0);
      }).catch(function (e) { fail(e && e.message ? e.message : String(e)); });
    } catch (e) {
      fail(e && e.message ? e.message : String(e));
    }
  },

  snv_sound_close__proxy: 'async',
  snv_sound_close: function () {
    if (Module.snvAudio) Module.snvAudio.close();
    Module.snvAudio = null;
    Module.snvAudioNode = null;
    Module.snvWorklet = null;
    Module.snvSoundWords = null;
  },
});
