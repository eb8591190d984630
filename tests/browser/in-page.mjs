// Functions the browser tests run inside the page, whichever driver hands them over.

// The loudest sample the game's mixer sends the page's sound in a third of a second; 0 before it
// has a device.
export async function loudestSample() {
  const sdl = window.Module && Module.SDL2, node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
  if (!node) return 0;
  const analyser = sdl.audioContext.createAnalyser();
  node.connect(analyser);
  await new Promise((done) => setTimeout(done, 330));
  const samples = new Float32Array(analyser.fftSize);
  analyser.getFloatTimeDomainData(samples);
  node.disconnect(analyser);
  return Math.max(...samples.map(Math.abs));
}
