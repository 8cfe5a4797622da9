// What the setter sees, in the page's address: the source, the input and the
// settings as JSON, deflated (the browser's own CompressionStream) and in
// base64url after "#share=". A link holds at most 64 KiB of compressed state.
export const kMostSharedBytes = 64 * 1024;
const kPrefix = '#share=';

async function through(stream, bytes) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The address's hash for `state`, or an error when it is too large to share.
export async function sharedHash(state) {
  const packed = await through(new CompressionStream('deflate-raw'), new TextEncoder().encode(JSON.stringify(state)));
  if (packed.length > kMostSharedBytes)
    return { error: `too large to share: ${Math.ceil(packed.length / 1024)} KiB compressed, a link holds at most 64 KiB` };
  return { hash: kPrefix + toBase64Url(packed) };
}

// The state that an address's hash holds, or null.
export async function sharedState(hash) {
  if (!hash.startsWith(kPrefix)) return null;
  try {
    const bytes = await through(new DecompressionStream('deflate-raw'), fromBase64Url(hash.slice(kPrefix.length)));
    return JSON.parse(new TextDecoder().decode(bytes));
  } catch {
    return null;
  }
}
