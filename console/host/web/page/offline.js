// The page's offline side: registers the service worker (sw.js) that keeps the page's files, so
// that after one visit the page loads and plays with the network gone. When a new build's worker
// takes over from the one that served this page, the page loads again as that build, unless the
// player has already started playing: then it says so and the next visit is the new build.
'use strict';

(() => {
    if (!('serviceWorker' in navigator)) return;
    const hadController = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (!hadController) return;
        const page = window.elephantPage;
        if (page && page.audio.gestured) {
            const notice = document.getElementById('notice');
            if (notice) notice.textContent = 'A new version is ready; it plays from the next visit.';
            return;
        }
        window.location.reload();
    });
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('Not kept for offline play:', error));
})();
