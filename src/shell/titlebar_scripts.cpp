#include "shell/titlebar_scripts.h"

namespace vantelor {

// Glyph fonts of the original desktop are absent here: the buttons draw SVG icons
// behind the same element names the pages' styles and readiness wait look for.
// The bar lies over the page's own header: it takes no clicks itself, so the page's
// controls under its empty part stay reachable; only its buttons take them.
const char* const kTitlebarScript = R"JS((() => {
  const existing = document.querySelector('[data-morva-wimbrel-tb] .wimbrel-tb-btn');
  if (existing) { console.log('[titlebar] already present'); return; }
  let bar = document.querySelector('[data-morva-wimbrel-tb]');
  if (!bar) {
    console.log('[titlebar] creating container');
    bar = document.createElement('div');
    bar.setAttribute('data-morva-wimbrel-tb', '');
    bar.style.cssText = 'top:0;left:0;z-index:100;width:100%;height:32px;display:flex;position:fixed;' +
      'align-items:end;justify-content:end;background-color:transparent;pointer-events:none';
    const drag = document.createElement('div');
    drag.style.cssText = 'width:100%;height:100%;background:transparent';
    drag.setAttribute('data-morva-drag-region', '');
    bar.appendChild(drag);
    document.body.appendChild(bar);
  }
  const label = new URLSearchParams(location.search).get('label');
  if (!label || !window.fetch) {
    console.log('[titlebar] the window interface is missing');
    console.log('[titlebar] open the window through the core so its address names the window');
    return;
  }
  const call = (op) => fetch('/ipc/plugin:window|' + op, {method: 'POST',
    headers: {'Content-Type': 'application/json', 'X-Vantelor-Window': label}, body: '{}'});
  const close = document.createElement('button');
  close.id = 'wimbrel-tb-close';
  close.className = 'wimbrel-tb-btn';
  close.innerHTML = '<svg width="10" height="10" viewBox="0 0 10 10"><path d="M0 0L10 10M10 0L0 10" ' +
    'stroke="currentColor" stroke-width="1"/></svg>';
  close.addEventListener('click', () => call('close'));
  bar.appendChild(close);
  if (!document.getElementById('wimbrel-styles')) {
    const style = document.createElement('style');
    style.id = 'wimbrel-styles';
    style.textContent = '.wimbrel-tb-btn{cursor:default;width:58px;height:32px;border:none;padding:0;' +
      'outline:none;display:flex;font-size:10px;font-weight:300;box-shadow:none;border-radius:0;pointer-events:auto;' +
      'justify-content:center;align-items:center;transition:background .1s;background:transparent;' +
      'text-rendering:optimizeLegibility;-webkit-font-smoothing:antialiased;color:inherit}' +
      '.wimbrel-tb-btn:hover{background:rgba(0,0,0,0.2)}' +
      '#wimbrel-tb-close:hover{background:rgba(255,0,0,0.7)!important}';
    document.head.appendChild(style);
  }
  console.log('[titlebar] title bar and controls created');
})();)JS";

const char* const kOverlayTitlebarScript = R"JS((() => {
  if (document.querySelector('[data-morva-wimbrel-tb] .wimbrel-tb-btn')) return;
  let bar = document.querySelector('[data-morva-wimbrel-tb]');
  if (!bar) {
    bar = document.createElement('div');
    bar.setAttribute('data-morva-wimbrel-tb', '');
    bar.style.cssText = 'top:0;left:0;z-index:100;width:100%;height:32px;display:flex;position:fixed;' +
      'align-items:end;justify-content:end;background-color:transparent;pointer-events:none';
    const drag = document.createElement('div');
    drag.style.cssText = 'width:100%;height:100%;background:transparent';
    drag.setAttribute('data-morva-drag-region', '');
    bar.appendChild(drag);
    (document.body || document.documentElement).appendChild(bar);
  }
  const label = new URLSearchParams(location.search).get('label') || '';
  const call = (op) => fetch('/ipc/plugin:window|' + op, {method: 'POST',
    headers: {'Content-Type': 'application/json', 'X-Vantelor-Window': label}, body: '{}'}).then(r => r.json());
  const icons = {
    minimize: '<path d="M0 5H10" stroke="currentColor"/>',
    maximize: '<rect x="0.5" y="0.5" width="9" height="9" fill="none" stroke="currentColor"/>',
    restore: '<path d="M2.5 0.5H9.5V7.5M0.5 2.5H7.5V9.5H0.5Z" fill="none" stroke="currentColor"/>',
    close: '<path d="M0 0L10 10M10 0L0 10" stroke="currentColor"/>'};
  const make = (id, op, icon) => {
    const b = document.createElement('button');
    b.id = 'wimbrel-tb-' + id;
    b.className = 'wimbrel-tb-btn';
    b.innerHTML = '<svg width="10" height="10" viewBox="0 0 10 10">' + icons[icon] + '</svg>';
    b.addEventListener('click', () => call(op));
    bar.appendChild(b);
    return b;
  };
  make('minimize', 'minimize', 'minimize');
  const max = make('maximize', 'toggle_maximize', 'maximize');
  const refresh = () => call('is_maximized').then(m => {
    max.querySelector('svg').innerHTML = m ? icons.restore : icons.maximize; }).catch(() => {});
  window.addEventListener('resize', refresh);
  make('close', 'close', 'close');
  if (!document.getElementById('wimbrel-styles')) {
    const style = document.createElement('style');
    style.id = 'wimbrel-styles';
    style.textContent = '.wimbrel-tb-btn{cursor:default;width:58px;height:32px;border:none;padding:0;' +
      'outline:none;display:flex;box-shadow:none;border-radius:0;pointer-events:auto;justify-content:center;align-items:center;' +
      'transition:background .1s;background:transparent;color:inherit}' +
      '.wimbrel-tb-btn:hover{background:rgba(0,0,0,0.2)}' +
      '#wimbrel-tb-close:hover{background:rgba(255,0,0,0.7)!important}';
    (document.head || document.documentElement).appendChild(style);
  }
})();)JS";

}  // namespace vantelor
