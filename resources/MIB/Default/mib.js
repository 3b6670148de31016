// Connects the page to the program: the one object the program publishes becomes window.external. Calls are
// asynchronous; a result comes to the callback given as the last argument.
(function () {
  if (typeof qt === "undefined" || typeof QWebChannel === "undefined")
    return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    window.external = channel.objects.external;
  });
})();
