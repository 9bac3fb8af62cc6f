// Evaluated in the page again and again by chromium_page.py until it gives a result: after the
// first frames, the share of lit pixels with 100 moons; then the moon control at 1, and the
// share again; then the sun marker's pixels (pure yellow) over some frames with the sun shown
// and with it hidden, while the canvas is made half as wide; then the pause: a second later
// still the same frame, the sun ticked and cleared again drawing that frame again bit for bit
// (with the marker in between), and play moving on; then the page loaded again, which must start
// with the moon count and the sun as they were chosen. Gives the readings as JSON.
(() => {
    const saved = sessionStorage.getItem('pageChecks'); // the readings from before the reload
    const framesEach = 12;
    const state = (window.pageChecks = window.pageChecks || {step: 0, yellowShown: 0, yellowHidden: 0});
    const frames = window.orvaneFramesShown || 0;
    const picture = document.getElementById('picture');
    const readings = () => {
        const data = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
        let lit = 0, yellow = 0, hash = 2166136261;
        for (let i = 0; i < data.length; i += 4) {
            lit += data[i] > 5 || data[i + 1] > 5 || data[i + 2] > 5;
            yellow += data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 0;
            hash = Math.imul(hash ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16), 16777619);
        }
        return {lit: lit / (data.length / 4), yellow, hash};
    };
    const pause = () => document.getElementById('pause').click();
    if (saved) {
        if (frames < 2)
            return false;
        const state = JSON.parse(saved);
        state.reloaded = {moons: Number(document.getElementById('moons').value),
                          sun: document.getElementById('sun').checked, lit: readings().lit};
        return JSON.stringify(state);
    }
    const setControl = (id, change) => {
        const control = document.getElementById(id);
        change(control);
        // As a user's hand does: a slider reports each move, then the release.
        if (control.type === 'range')
            control.dispatchEvent(new Event('input'));
        control.dispatchEvent(new Event('change'));
    };
    if (state.step === 0 && frames >= 2 * framesEach) {
        state.lit100 = readings().lit;
        state.canvas = [picture.width, picture.height];
        state.page = [innerWidth, innerHeight, devicePixelRatio];
        setControl('moons', c => (c.value = 1));
        state.step = 1;
        state.from = frames + 2; // a frame may be on its way with the old count
    } else if (state.step === 1 && frames >= state.from) {
        const now = readings();
        state.lit1 = Math.max(state.lit1 || 0, now.lit);
        state.yellowShown = Math.max(state.yellowShown, now.yellow);
        if (frames >= state.from + framesEach) {
            setControl('sun', c => (c.checked = false));
            picture.style.width = '50%'; // the canvas resized: the picture must follow it
            state.step = 2;
            state.from = frames + 2;
        }
    } else if (state.step === 2 && frames >= state.from) {
        state.yellowHidden = Math.max(state.yellowHidden, readings().yellow);
        if (frames >= state.from + framesEach) {
            state.resized = [picture.width, picture.height];
            pause();
            state.pauseLabel = document.getElementById('pause').textContent;
            state.step = 3;
            state.at = performance.now();
        }
    } else if (state.step === 3 && performance.now() - state.at > 1000) {
        state.paused = {frames, picture: readings().hash}; // a frame on its way has come by now
        state.step = 4;
        state.at = performance.now();
    } else if (state.step === 4 && performance.now() - state.at > 1000) {
        state.stillPaused = frames === state.paused.frames && readings().hash === state.paused.picture;
        setControl('sun', c => (c.checked = true));
        state.step = 5;
    } else if (state.step === 5 && frames > state.paused.frames) {
        state.yellowPaused = readings().yellow;
        setControl('sun', c => (c.checked = false));
        state.step = 6;
    } else if (state.step === 6 && frames > state.paused.frames + 1) {
        state.samePausedFrame = readings().hash === state.paused.picture;
        pause();
        state.step = 7;
    } else if (state.step === 7 && frames >= state.paused.frames + 2 + framesEach) {
        state.movedOn = readings().hash !== state.paused.picture;
        state.frames = frames;
        sessionStorage.setItem('pageChecks', JSON.stringify(state));
        location.reload();
    }
    return false;
})()
