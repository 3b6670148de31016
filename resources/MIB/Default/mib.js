// Connects the page to the program: the one object the program publishes becomes window.external. Calls are
// asynchronous; a result comes to the callback given as the last argument. The skin's buttons name the member they
// call and its arguments in data- attributes (a number, then a text); stored texts keep no such attributes.
(function () {
  if (typeof qt === "undefined" || typeof QWebChannel === "undefined")
    return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    window.external = channel.objects.external;
  });
  document.addEventListener("click", function (event) {
    var button = event.target.closest ? event.target.closest("a.call[data-member]") : null;
    if (!button)
      return;
    event.preventDefault();
    var external = window.external, member = button.getAttribute("data-member");
    if (!external || typeof external[member] !== "function")
      return;
    var args = [];
    if (button.hasAttribute("data-number"))
      args.push(parseInt(button.getAttribute("data-number"), 10));
    if (button.hasAttribute("data-text"))
      args.push(button.getAttribute("data-text"));
    external[member].apply(external, args);
  });
})();
