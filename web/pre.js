// The WebAssembly is inlined as base64: decode it here and instantiate it,
// so that the module never asks the network (or a data URL) for it, which
// the page's Content-Security-Policy would refuse.
Module['instantiateWasm'] = function (imports, receive) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(
    function (result) { receive(result['instance'], result['module']); },
    function (error) { err('cannot instantiate the calculator: ' + error); });
  return {};
};
