// Evaluated in the page again and again by chromium_page.py until it gives a result: a page
// whose reader asks for less motion starts paused. After its first frame and the check's hash,
// two seconds on, it must still show only that frame, and no message. Then the controls and the
// check's line are put out of sight, and the canvas's own pixels are given as a PNG, to be
// compared with the screen's.
(() => {
    const frames = window.orvaneFramesShown || 0;
    const report = document.getElementById('report');
    if (frames < 1 || !/hash/.test(report.textContent))
        return false;
    const state = (window.stillChecks = window.stillChecks || {at: performance.now()});
    if (performance.now() - state.at < 2000)
        return false;
    const picture = document.getElementById('picture');
    const message = document.getElementById('message');
    const readings = {
        frames, report: report.textContent, message: message.hidden ? '' : message.textContent,
        pause: document.getElementById('pause').textContent, canvas: [picture.width, picture.height],
    };
    document.getElementById('controls').style.visibility = 'hidden';
    report.style.visibility = 'hidden';
    readings.png = picture.toDataURL('image/png');
    return JSON.stringify(readings);
})()
