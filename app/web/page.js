// The page's side of Orvane: it sizes the picture to the canvas in device pixels, passes the
// controls on, and puts each frame that the program hands over into the canvas. The program
// (orvane.js) draws on workers of its own; nothing here waits for a frame.
'use strict';
(function () {
    const canvas = document.getElementById('picture');
    const moons = document.getElementById('moons');
    const moonsValue = document.getElementById('moons-value');
    const sun = document.getElementById('sun');
    const message = document.getElementById('message');
    const report = document.getElementById('report');

    function say(text) {
        message.textContent = text;
        message.hidden = false;
    }

    // The workers share the program's memory, which a browser gives only to a page that is
    // cross-origin isolated.
    if (!window.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
        say('Orvane cannot start: it draws on several threads that share memory, and the browser ' +
            'allows that only on a cross-origin isolated page. The server must send the page with ' +
            'the headers "Cross-Origin-Opener-Policy: same-origin" and ' +
            '"Cross-Origin-Embedder-Policy: require-corp" (make web-serve does), over https or ' +
            'from localhost.');
        return;
    }

    window.orvaneFramesShown = 0;
    let running = false;
    let width = 0, height = 0;

    function sendSize() {
        if (running)
            Module._orvaneSetSize(width, height);
    }
    function sendVisibility() {
        if (running)
            Module._orvaneSetVisible(document.hidden ? 0 : 1);
    }
    // The controls' choices, kept by the browser for this site as the settings file keeps the
    // program's, so that the next visit starts with them. A browser may refuse the storage
    // (private windows, blocked cookies): the page then starts from the defaults.
    function keptChoices() {
        try {
            const kept = JSON.parse(localStorage.getItem('orvane') || '{}');
            if (Number.isInteger(kept.moons))
                moons.value = kept.moons;
            if (typeof kept.sun === 'boolean')
                sun.checked = kept.sun;
        } catch (error) {
        }
    }
    function keepChoices() {
        try {
            localStorage.setItem('orvane', JSON.stringify({moons: Number(moons.value), sun: sun.checked}));
        } catch (error) {
        }
    }
    function sendControls() {
        moonsValue.textContent = moons.value;
        if (running) {
            Module._orvaneSetMoons(Number(moons.value));
            Module._orvaneSetShowSun(sun.checked ? 1 : 0);
        }
    }

    // The canvas's size on the page in device pixels: its CSS size times the device pixel ratio,
    // again whenever either changes (a resize, a zoom, a move to another screen).
    let cssWidth = 0, cssHeight = 0;
    function measure() {
        width = Math.round(cssWidth * window.devicePixelRatio);
        height = Math.round(cssHeight * window.devicePixelRatio);
        sendSize();
    }
    new ResizeObserver(entries => {
        const box = entries[entries.length - 1].contentRect;
        cssWidth = box.width;
        cssHeight = box.height;
        measure();
    }).observe(canvas);
    function watchRatio() {
        matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
            measure();
            watchRatio();
        }, {once: true});
    }
    watchRatio();
    keptChoices();
    moonsValue.textContent = moons.value;
    moons.addEventListener('input', sendControls);
    moons.addEventListener('change', keepChoices);
    sun.addEventListener('change', sendControls);
    sun.addEventListener('change', keepChoices);
    document.addEventListener('visibilitychange', sendVisibility);

    const context = canvas.getContext('2d');
    const check = new URLSearchParams(location.search).has('check');
    window.Module = {
        // ?check: the program first draws a fixed scene's frame and prints its hash, which is
        // the same number in every native build.
        arguments: check ? ['--check'] : [],
        print: line => {
            console.log(line);
            report.textContent += line + '\n';
        },
        printErr: line => {
            console.error(line);
            say(line);
        },
        onAbort: what => say('Orvane stopped: ' + what),
        onRuntimeInitialized: () => {
            running = true;
            sendControls();
            sendVisibility();
            sendSize();
        },
        // A frame, as an ImageData of the picture's size.
        orvaneShow: picture => {
            if (canvas.width !== picture.width || canvas.height !== picture.height) {
                canvas.width = picture.width;
                canvas.height = picture.height;
            }
            context.putImageData(picture, 0, 0);
            ++window.orvaneFramesShown;
        },
    };
    const program = document.createElement('script');
    program.src = 'orvane.js';
    document.body.appendChild(program);
})();
