// Evaluated in the page again and again by chromium_page.py until it gives a result: a page that
// cannot run, a second after its message first shows (a later error must not replace it), read
// as its reader meets it: the message's text, its role, whether it lies within the page and its
// end can be scrolled to, and whether controls that could do nothing are still shown.
(() => {
    const message = document.getElementById('message');
    if (message.hidden)
        return false;
    const seen = (window.failureSeen = window.failureSeen || {at: performance.now(), text: message.textContent});
    if (performance.now() - seen.at < 1000)
        return false;
    const box = message.getBoundingClientRect();
    message.scrollTop = message.scrollHeight;
    return JSON.stringify({
        first: seen.text,
        text: message.textContent,
        role: message.getAttribute('role'),
        inside: box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth,
        endShown: message.scrollTop + message.clientHeight >= message.scrollHeight - 1,
        controlsShown: document.getElementById('controls').getClientRects().length > 0,
    });
})()
