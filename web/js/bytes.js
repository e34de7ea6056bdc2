// The byte encodings the page meets: a file's bytes as text (UTF-8, or one
// character per byte for a file that is not UTF-8, so that its bytes
// survive as they are), and base64 for the example and for storage.

// Characters per String.fromCharCode call: an argument list stays small.
const chunk = 8192;

// The bytes as a string of one character per byte.
export function latin1(bytes) {
  let text = '';
  for (let k = 0; k < bytes.length; k += chunk) {
    text += String.fromCharCode.apply(null, bytes.subarray(k, k + chunk));
  }
  return text;
}

// The inverse of latin1 for a text whose characters all fit in a byte.
export function fromLatin1(text) {
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
  return bytes;
}

// The text of a file and the encoding it was read in; of the start of a
// file when `partial` (a character cut at its end is left out).
export function decode(bytes, partial = false) {
  try {
    const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
    return { text: utf8.decode(bytes, { stream: partial }), encoding: 'utf-8' };
  } catch (e) {
    return { text: latin1(bytes), encoding: 'latin1' };
  }
}

// The bytes of a text in `encoding`; a Latin-1 text that no longer fits
// in Latin-1 becomes UTF-8, and the encoding returned says so.
export function encode(text, encoding) {
  if (encoding === 'latin1' && !/[^\u0000-\u00ff]/.test(text)) {
    return { bytes: fromLatin1(text), encoding };
  }
  return { bytes: new TextEncoder().encode(text), encoding: 'utf-8' };
}

// The characters of a text that Latin-1 cannot hold, each once, in order.
export function beyondLatin1(text) {
  return [...new Set(text.match(/[^\u0000-\u00ff]/gu) || [])];
}

// The bytes with CR LF line ends, as decoding, changing the line ends and
// encoding again would give for a file's own text, without the text.
export function crlf(bytes) {
  let ends = 0;
  for (let k = 0; k < bytes.length; ++k) {
    if (bytes[k] === 10 && (k === 0 || bytes[k - 1] !== 13)) ++ends;
    else if (bytes[k] === 13 && bytes[k + 1] !== 10) ++ends;
  }
  const out = new Uint8Array(bytes.length + ends);
  let at = 0;
  for (let k = 0; k < bytes.length; ++k) {
    const b = bytes[k];
    if (b === 10 && (k === 0 || bytes[k - 1] !== 13)) out[at++] = 13;
    out[at++] = b;
    if (b === 13 && bytes[k + 1] !== 10) out[at++] = 10;
  }
  return out;
}

// UTF-8 bytes of a text; bytes as they are.
export function utf8(value) {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  return new TextEncoder().encode(String(value));
}

export function fromBase64(text) {
  return fromLatin1(atob(text.trim()));
}

export function toBase64(bytes) {
  return btoa(latin1(bytes));
}
