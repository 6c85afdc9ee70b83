'use strict';

// The router's page. Everything the router sends reaches the page as text (textContent), never as markup, and
// a pass phrase or password typed here is sent once and cleared, never shown or logged.

const $ = (id) => document.getElementById(id);
const MAX_EVENTS = 50;

// The session lives in the HttpOnly cookie; the page keeps only its CSRF token, for this tab, so that a reload
// does not log out.
const session = {
  csrf: sessionStorage.getItem('axmor_csrf') || '',
  radios: [],
  events: null,
};

class SessionEnded extends Error {}

class RpcError extends Error {
  constructor(error) {
    super(describe(error));
    this.code = error.code;
  }
}

function describe(error) {
  const data = error.data || {};
  switch (error.code) {
    case -32001: return 'not allowed for this account';
    case -32602: return `invalid value (${error.message})`;
    case -32000:
      if (data.status !== undefined) return `refused by the router: ${data.name || error.message} (status ${data.status})`;
      return error.message;
    default: return error.message || 'unexpected answer from the router';
  }
}

// ---- JSON-RPC ----

let nextId = 1;

async function send(body) {
  const headers = { 'Content-Type': 'application/json' };
  if (session.csrf) headers['X-Axmor-CSRF'] = session.csrf;
  let response;
  try {
    response = await fetch('/rpc', {
      method: 'POST', headers, body: JSON.stringify(body), credentials: 'same-origin', cache: 'no-store',
    });
  } catch {
    throw new Error('the router cannot be reached');
  }
  if (response.status === 401 && session.csrf) {
    endSession('Your session has ended; please log in again.');
    throw new SessionEnded();
  }
  try {
    return await response.json();
  } catch {
    throw new Error(`the router answered HTTP ${response.status} ${response.statusText}`.trim());
  }
}

// Runs calls ([method, params] each) as one batch; each answer is the call's result object or an RpcError.
async function batch(calls) {
  const requests = calls.map(([method, params]) => ({ jsonrpc: '2.0', id: nextId++, method, params }));
  const reply = await send(requests);
  return requests.map((request) => {
    // A batch refused whole comes back as one error object.
    const answer = Array.isArray(reply) ? reply.find((r) => r && r.id === request.id) : reply;
    if (answer && answer.result !== undefined) return answer.result;
    return new RpcError(answer && answer.error ? answer.error : { message: 'no answer from the router' });
  });
}

async function call(method, params = {}) {
  const [result] = await batch([[method, params]]);
  if (result instanceof Error) throw result;
  return result;
}

// ---- Values ----

// Enumerations come as {"word", "number"}, or as a bare number when the value has no word.
const enumWord = (value) => (value && typeof value === 'object' ? value.word : null);
const enumNumber = (value) => (value && typeof value === 'object' ? value.number : value);
const capitalized = (word) => word.charAt(0).toUpperCase() + word.slice(1);

function securityLabel(mode) {
  const word = enumWord(mode);
  if (!word) return 'Unknown';
  return word.split('_').map((part) => (/^(wpa\d?|wep|owe)$/.test(part) ? part.toUpperCase() : capitalized(part)))
    .join(' ');
}

// The text of one out value, or of the error that took its place.
function shown(result, read) {
  if (result instanceof Error) return { text: result.message, error: true };
  const text = read(result);
  return { text: text === '' || text === undefined || text === null ? '—' : String(text), error: false };
}

// ---- Page ----

function element(tag, { text, className } = {}) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

function cell(tag, value) {
  return element(tag, { text: value.text, className: value.error ? 'error' : undefined });
}

function setValue(id, value) {
  const node = $(id);
  node.textContent = value.text;
  node.classList.toggle('error', value.error);
}

function showMessage(id, text, kind = '') {
  const node = $(id);
  node.textContent = text;
  node.className = kind ? `message ${kind}` : 'message';
}

function failed(id, error) {
  if (!(error instanceof SessionEnded)) showMessage(id, error.message, 'error');
}

function showView(name) {
  $('login-view').hidden = name !== 'login';
  $('dashboard').hidden = name !== 'dashboard';
  $('session').hidden = name !== 'dashboard';
  if (name === 'login') $('login-user').focus();
}

function showRouter(name, model) {
  const hostname = name instanceof Error ? '' : name.hostname;
  $('router-name').textContent = hostname || 'Router';
  document.title = hostname ? `${hostname} · Router` : 'Router';
  $('router-model').textContent = model instanceof Error ? '' : model.model_name;
}

function showWan(status, link, address) {
  const word = (value) => capitalized(enumWord(value) || 'unknown');
  setValue('wan-status', shown(status, (r) => word(r.status)));
  setValue('wan-link', shown(link, (r) => word(r.status)));
  setValue('wan-address', shown(address, (r) => r.wan_current_ip_address));
}

// The radios a client may configure, else every radio the router counts.
function radioList(devices, count) {
  const listed = devices instanceof Error ? [] : devices.radios
    .filter((radio) => enumNumber(radio) >= 0)
    .map((radio) => ({ number: enumNumber(radio), name: enumWord(radio) || `Radio ${enumNumber(radio)}` }));
  if (listed.length || count instanceof Error) return listed;
  return Array.from({ length: Math.max(0, count.count) }, (_, number) => ({ number, name: `Radio ${number}` }));
}

async function showRadios() {
  const calls = session.radios.flatMap(({ number }) => [
    ['GetWiFiSSID', { radio: number }], ['GetWiFiSecurityMode', { radio: number }]]);
  const results = calls.length ? await batch(calls) : [];
  const body = $('radios').tBodies[0];
  const select = $('wifi-radio');
  const selected = select.value;
  body.replaceChildren();
  select.replaceChildren();
  session.radios.forEach((radio, i) => {
    const ssid = shown(results[2 * i], (r) => r.wifi_ssid);
    const row = element('tr');
    row.append(element('th', { text: radio.name }), cell('td', ssid),
      cell('td', shown(results[2 * i + 1], (r) => securityLabel(r.mode))));
    body.append(row);
    const option = element('option', { text: ssid.error ? radio.name : `${radio.name} · ${ssid.text}` });
    option.value = String(radio.number);
    select.append(option);
  });
  if (!session.radios.length) {
    const row = element('tr');
    const empty = element('td', { text: 'No radio is configured.', className: 'muted' });
    empty.colSpan = 3;
    row.append(empty);
    body.append(row);
  }
  if ([...select.options].some((option) => option.value === selected)) select.value = selected;
  $('wifi-form').querySelector('button').disabled = !session.radios.length;
}

async function loadDashboard() {
  showMessage('dashboard-message', '');
  try {
    const [name, model, devices, count, status, link, address] = await batch([
      ['GetHostname', {}], ['GetModelName', {}], ['GetWiFiDevices', {}], ['GetWiFiRadioCount', {}],
      ['GetWanConnectionStatus', {}], ['GetWanConnectionPhyLinkStatus', {}], ['GetWanCurrentIPAddress', {}]]);
    showRouter(name, model);
    showWan(status, link, address);
    session.radios = radioList(devices, count);
    await showRadios();
  } catch (error) {
    failed('dashboard-message', error);
  }
}

// ---- Events ----

function setEventsState(text) {
  const badge = $('events-state');
  badge.textContent = text;
  badge.dataset.state = text;
}

function addEvent(posted) {
  const item = element('li');
  item.append(element('time', { text: new Date().toLocaleTimeString() }),
    element('span', { text: String(posted.name), className: 'event-name' }));
  if (posted.value !== null && posted.value !== undefined) {
    item.append(element('span', { text: String(posted.value), className: 'event-value' }));
  }
  const list = $('events');
  list.prepend(item);
  while (list.children.length > MAX_EVENTS) list.lastElementChild.remove();
}

function stopEvents() {
  if (session.events) session.events.close();
  session.events = null;
}

function followEvents() {
  stopEvents();
  const source = new EventSource(`/events?pattern=*&csrf=${encodeURIComponent(session.csrf)}`);
  session.events = source;
  setEventsState('connecting');
  source.onopen = () => setEventsState('live');
  source.addEventListener('post', (message) => {
    try {
      addEvent(JSON.parse(message.data));
    } catch {
      // A line that is no event is no reason to stop following.
    }
  });
  source.onerror = () => {
    if (source.readyState !== EventSource.CLOSED) {
      setEventsState('reconnecting');
      return;
    }
    setEventsState('stopped');
    // Refused for good: find out whether the session is the reason.
    call('session.whoami').catch((error) => failed('dashboard-message', error));
  };
}

// ---- Session ----

function startSession(csrf, user, role) {
  session.csrf = csrf;
  sessionStorage.setItem('axmor_csrf', csrf);
  $('session-user').textContent = role ? `${user} (${role})` : user;
  $('events').replaceChildren();
  showView('dashboard');
  followEvents();
  return loadDashboard();
}

function endSession(message) {
  stopEvents();
  session.csrf = '';
  sessionStorage.removeItem('axmor_csrf');
  showView('login');
  showMessage('login-message', message, message ? 'error' : '');
}

async function login(event) {
  event.preventDefault();
  const user = $('login-user').value;
  const passwordField = $('login-password');
  const password = passwordField.value;
  passwordField.value = '';
  showMessage('login-message', 'Logging in…');
  try {
    const result = await call('session.login', { user, password });
    showMessage('login-message', '');
    await startSession(result.csrf, user, result.role);
  } catch (error) {
    showMessage('login-message', `Login failed: ${error.message}`, 'error');
  }
}

async function logout() {
  try {
    await call('session.logout');
  } catch {
    // The session ends here whatever the router answered.
  }
  endSession('');
  showMessage('login-message', 'Logged out.');
}

async function changeNetwork(event) {
  event.preventDefault();
  const radio = Number($('wifi-radio').value);
  const ssid = $('wifi-ssid').value;
  const passphraseField = $('wifi-passphrase');
  const passphrase = passphraseField.value;
  const calls = [['SetWiFiSSID', { radio, ssid, _locked: true }]];
  if (passphrase) calls.push(['SetWiFiSecurityPassphrase', { radio, passphrase, _locked: true }]);
  showMessage('wifi-message', 'Saving…');
  try {
    const results = await batch(calls);
    passphraseField.value = '';
    const errors = results.map((result, i) => (result instanceof Error ? `${i ? 'pass phrase' : 'SSID'}: ${result.message}` : ''))
      .filter(Boolean);
    if (errors.length) showMessage('wifi-message', `Not saved: ${errors.join('; ')}`, 'error');
    else showMessage('wifi-message', 'Saved.', 'ok');
    await showRadios();
  } catch (error) {
    passphraseField.value = '';
    failed('wifi-message', error);
  }
}

async function resume() {
  if (!session.csrf) {
    showView('login');
    return;
  }
  try {
    const who = await call('session.whoami');
    await startSession(session.csrf, who.user, who.role);
  } catch (error) {
    if (!(error instanceof SessionEnded)) endSession(`Could not resume the session: ${error.message}`);
  }
}

$('login-form').addEventListener('submit', login);
$('wifi-form').addEventListener('submit', changeNetwork);
$('logout').addEventListener('click', logout);
resume();
