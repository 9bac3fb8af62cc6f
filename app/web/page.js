// The page's side of Orvane: it sizes the picture to the canvas in device pixels, passes the
// controls on, and puts each frame that the program hands over into the canvas. The program
// (orvane.js) draws on workers of its own; nothing here waits for a frame.
'use strict';
(function () {
    const canvas = document.getElementById('picture');
    const controls = document.getElementById('controls');
    const toggle = document.getElementById('toggle');
    const panel = document.getElementById('panel');
    const moons = document.getElementById('moons');
    const moonsValue = document.getElementById('moons-value');
    const sun = document.getElementById('sun');
    const pause = document.getElementById('pause');
    const fullscreen = document.getElementById('fullscreen');
    const message = document.getElementById('message');
    const report = document.getElementById('report');

    // A failure: the page's one message, in place of the controls, which could do nothing any
    // more. The first failure is the cause; what follows from it would only hide it.
    let failed = false;
    function fail(text) {
        if (failed)
            return;
        failed = true;
        controls.hidden = true;
        message.textContent = text;
        message.hidden = false;
    }

    // The workers share the program's memory, which a browser gives only to a page that is
    // cross-origin isolated, and it isolates only secure pages: https, or plain http from a loopback
    // address.
    if (location.protocol === 'file:') {
        fail('Orvane cannot start from a file: a browser gives its threads the memory they ' +
             'share only on a page from a server. Run make web-serve, and open the address that ' +
             'it prints.');
    } else if (!window.isSecureContext) {
        fail('Orvane cannot start: this page is not a secure context, since it came over plain ' +
             'http from an address other than a loopback one (127.0.0.1, localhost), and a ' +
             'browser gives its threads the memory they share only on a secure page. Open it ' +
             'over https, or at http://127.0.0.1 on the computer that serves it.');
    } else if (!window.crossOriginIsolated) {
        fail('Orvane cannot start: its threads share memory, which a browser allows only on a ' +
             'cross-origin isolated page. The server must send the page with the headers ' +
             '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: ' +
             'require-corp", as make web-serve does.');
    } else if (typeof SharedArrayBuffer === 'undefined' || typeof WebAssembly === 'undefined') {
        fail('Orvane cannot start: this browser has no WebAssembly threads (Chrome and Edge have ' +
             'them from version 92, Firefox from 89, Safari from 16.4).');
    }
    if (failed)
        return;

    // A file of the program that did not come, named with the server's answer, which the
    // runtime's own words leave out.
    function notLoaded(file, response) {
        const answer = response ? `HTTP ${response.status} ${response.statusText}`.trim()
                                : 'no answer from the server';
        return `Orvane cannot start: ${file} could not be loaded (${answer}).`;
    }

    // Where a file may not have come and the browser gives no reason (a script element's error,
    // a worker's empty error event, which the runtime throws on), the server's answer is asked
    // for again: a failure naming the file when it did not come.
    function askAbout(file) {
        fetch(file, {method: 'HEAD'}).then(response => response.ok || fail(notLoaded(file, response)),
                                           () => fail(notLoaded(file)));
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
    // Paused, the sun stands still and the picture changes only with the controls. A reader who
    // asks the system for less motion gets the page paused, with the first frame shown.
    let paused = matchMedia('(prefers-reduced-motion: reduce)').matches;
    function sendPause() {
        pause.textContent = paused ? 'Play' : 'Pause';
        if (running)
            Module._orvaneSetPaused(paused ? 1 : 0);
    }

    // The canvas's size on the page in device pixels, again whenever it changes (a resize, a
    // zoom, a move to another screen): the pixels that the canvas covers, as the browser gives
    // them (a ResizeObserver's device-pixel-content-box), since the CSS size times the device
    // pixel ratio can be half a pixel off them, and the picture is then stretched. Where the
    // browser has no such box, or gives it unscaled (DevTools' device emulation), that product.
    let cssWidth = 0, cssHeight = 0;
    function measure() {
        width = Math.round(cssWidth * window.devicePixelRatio);
        height = Math.round(cssHeight * window.devicePixelRatio);
    }
    const resizes = new ResizeObserver(entries => {
        const entry = entries[entries.length - 1];
        const device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        cssWidth = entry.contentRect.width;
        cssHeight = entry.contentRect.height;
        measure();
        if (device && Math.abs(device.inlineSize - width) <= 1 && Math.abs(device.blockSize - height) <= 1) {
            width = device.inlineSize;
            height = device.blockSize;
        }
        sendSize();
    });
    try {
        resizes.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (error) { // a browser without that box: the CSS size, and the ratio watched
        resizes.observe(canvas);
        const watchRatio = () => {
            matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
                measure();
                sendSize();
                watchRatio();
            }, {once: true});
        };
        watchRatio();
    }

    // Small screens start with the controls folded away, so that they hide no part of the picture.
    function showPanel(show) {
        panel.hidden = !show;
        toggle.setAttribute('aria-expanded', String(show));
    }
    showPanel(!matchMedia('(max-width: 480px), (max-height: 300px)').matches);
    toggle.addEventListener('click', () => showPanel(panel.hidden));
    keptChoices();
    moonsValue.textContent = moons.value;
    moons.addEventListener('input', sendControls);
    moons.addEventListener('change', keepChoices);
    sun.addEventListener('change', sendControls);
    sun.addEventListener('change', keepChoices);
    pause.addEventListener('click', () => {
        paused = !paused;
        sendPause();
    });
    sendPause();
    // A screen saver is a full-screen picture; the browser's Escape leaves it.
    fullscreen.hidden = !document.fullscreenEnabled;
    fullscreen.addEventListener('click', () => {
        const change = document.fullscreenElement ? document.exitFullscreen()
                                                  : document.documentElement.requestFullscreen();
        change.catch(error => console.warn('full screen:', error.message));
    });
    document.addEventListener('fullscreenchange', () => {
        fullscreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    });
    document.addEventListener('visibilitychange', sendVisibility);

    // The program's WebAssembly, fetched here rather than by the runtime, so that a failure
    // names the file and the server's answer, and compiled from its bytes, which works whatever
    // type the server gives the file (many send it as application/octet-stream).
    const wasm = fetch('orvane.wasm').then(response => {
        if (!response.ok)
            throw notLoaded('orvane.wasm', response);
        return response.arrayBuffer();
    }, () => {
        throw notLoaded('orvane.wasm');
    });
    wasm.catch(fail); // said at once, whether or not the runtime has asked for it yet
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
        // The runtime's warnings and notes: a failure comes to onAbort, or to the loading above.
        printErr: line => console.warn(line),
        onAbort: what => fail('Orvane stopped: ' + what),
        instantiateWasm: (imports, receive) => {
            wasm.then(bytes => WebAssembly.instantiate(bytes, imports))
                .then(result => receive(result.instance, result.module), error => {
                    if (typeof error === 'string') // the file did not come: already said
                        return fail(error);
                    // It came but is no program (a server's page in its place, a file cut
                    // short): the compiler's words go to the console, the page names the file.
                    console.warn(error);
                    fail('Orvane cannot start: orvane.wasm is damaged or is not the program ' +
                         '(make web writes it again).');
                });
            return {};
        },
        onRuntimeInitialized: () => {
            running = true;
            sendControls();
            sendPause();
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
    program.onerror = () => askAbout('orvane.js');
    window.addEventListener('error', () => running || askAbout('orvane.worker.js'));
    document.body.appendChild(program);
})();
