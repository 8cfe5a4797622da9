// The page's worker: one instance of the kit's module for as long as the
// worker lives, and the calls on it, one at a time. The page stops a call
// that runs too long by ending the worker and starting another.
importScripts('kit-module.js');

const instance = createKitModule();
instance.then(() => postMessage({ ready: true }), (error) => postMessage({ failed: String(error) }));

onmessage = async (event) => {
  const { id, call, args } = event.data;
  const module = await instance;
  try {
    postMessage({ id, result: module[call](...args) });
  } catch (error) {
    postMessage({ id, error: String(error) });
  }
};
