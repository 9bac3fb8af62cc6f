// Evaluated in the page again and again by chromium_page.py until it gives a result: on a small
// page, the share of it that the controls cover as they start (folded away), unfolded by their
// button, and folded again; then the full-screen button pressed, which must bring the page to
// full screen. Gives the readings as JSON.
(() => {
    if ((window.orvaneFramesShown || 0) < 2)
        return false;
    const controls = document.getElementById('controls');
    const toggle = document.getElementById('toggle');
    const share = () => {
        const box = controls.getBoundingClientRect();
        return box.width * box.height / (innerWidth * innerHeight);
    };
    const state = window.smallChecks;
    if (!state) {
        const readings = {folded: share(), expanded: [toggle.getAttribute('aria-expanded')]};
        toggle.click();
        readings.unfolded = share();
        readings.expanded.push(toggle.getAttribute('aria-expanded'));
        document.getElementById('fullscreen').click();
        toggle.click();
        readings.foldedAgain = share();
        window.smallChecks = readings;
        return false;
    }
    if (!document.fullscreenElement)
        return false;
    state.fullscreenLabel = document.getElementById('fullscreen').textContent;
    return JSON.stringify(state);
})()
