// window.kit: the kit's own programs as calls that return promises, answered
// by the page's worker. Bytes go in as Uint8Array or as a string (taken as
// UTF-8) and come back as Uint8Array; assemble's `text` is a string.
// window.playground holds the page's further calls on the same worker.
(() => {
  const encoder = new TextEncoder();
  const bytes = (value) => (typeof value === 'string' ? encoder.encode(value) : value);

  let worker = null;
  let nextId = 1;
  const pending = new Map();
  const progressListeners = [];

  // A worker and a promise of its module being loaded.
  function startWorker() {
    worker = new Worker('worker.js');
    return new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        const message = event.data;
        if (message.ready) resolve();
        else if (message.failed) reject(new Error(message.failed));
        else if (message.progress !== undefined) progressListeners.forEach((listener) => listener(message.progress));
        else settle(message);
      };
    });
  }

  function settle({ id, result, error }) {
    const call = pending.get(id);
    pending.delete(id);
    if (error !== undefined) call.reject(new Error(error));
    else call.resolve(result);
  }

  let loaded = startWorker();

  function call(name, ...args) {
    return loaded.then(
      () =>
        new Promise((resolve, reject) => {
          const id = nextId++;
          pending.set(id, { resolve, reject });
          worker.postMessage({ id, call: name, args });
        }),
    );
  }

  window.kit = {
    ready: loaded,
    assemble: (source) => call('assembleSource', bytes(source)).then(({ exit, text, diagnostics }) => ({ exit, text, diagnostics })),
    score: (program, output, options = {}) =>
      call('scoreOutput', bytes(program), bytes(output), Boolean(options.asm)).then(({ exit, record }) => ({ exit, record })),
    run: (program, input, options = {}) =>
      call('runProgram', bytes(program), bytes(input), Boolean(options.asm)).then(({ exit, stdout, stderr }) => ({
        exit,
        stdout,
        stderr,
      })),
  };

  window.playground = {
    call: (name, ...args) => call(name, ...args.map((arg) => (typeof arg === 'string' ? bytes(arg) : arg))),
    // Ends whatever the worker runs; the calls waiting fail, and a new worker
    // takes the next ones.
    stop() {
      worker.terminate();
      for (const waiting of pending.values()) waiting.reject(new Error('stopped'));
      pending.clear();
      loaded = startWorker();
    },
    onProgress: (listener) => progressListeners.push(listener),
  };
})();
