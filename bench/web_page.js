// Evaluated in the page again and again by chromium_page.py until it gives a result: frames a
// second at the page's own size (from 6 to 16 seconds after it loaded); then, when the address
// asks for ?large, the canvas made 10000x10000 CSS pixels, larger than the largest picture, its
// frames a second there and the module's memory, and the canvas at the page's size again, with
// the memory once more. Gives the readings as JSON.
(() => {
    const frames = window.orvaneFramesShown || 0;
    const now = performance.now();
    const picture = document.getElementById('picture');
    const state = (window.webCost = window.webCost || {step: 0});
    const memory = () => wasmMemory.buffer.byteLength / 1048576; // MB
    if (state.step === 0 && now > 6000) {
        Object.assign(state, {step: 1, frames0: frames, at: now});
    } else if (state.step === 1 && now - state.at > 10000) {
        state.fps = (frames - state.frames0) * 1000 / (now - state.at);
        state.canvas = [picture.width, picture.height];
        state.memory = memory();
        if (!/large/.test(location.search))
            return JSON.stringify(state);
        picture.style.width = picture.style.height = '10000px';
        Object.assign(state, {step: 2, at: now});
    } else if (state.step === 2 && picture.width !== state.canvas[0] && now - state.at > 2000) {
        Object.assign(state, {step: 3, frames0: frames, at: now});
    } else if (state.step === 3 && now - state.at > 10000) {
        state.largeFps = (frames - state.frames0) * 1000 / (now - state.at);
        state.largeCanvas = [picture.width, picture.height];
        state.largeMemory = memory();
        picture.style.width = picture.style.height = '';
        Object.assign(state, {step: 4, at: now});
    } else if (state.step === 4 && picture.width === state.canvas[0] && now - state.at > 3000) {
        state.afterMemory = memory();
        return JSON.stringify(state);
    }
    return false;
})()
