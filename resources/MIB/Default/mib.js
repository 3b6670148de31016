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

  // Another page of a list of plays: the program answers the page's XML, whose rows and navigation replace those
  // shown (the same rows and links the templates write).
  function element(name, attributes, text) {
    var e = document.createElement(name);
    for (var key in attributes)
      e.setAttribute(key, attributes[key]);
    if (text !== undefined)
      e.textContent = text;
    return e;
  }
  function showPage(paging, xml) {
    var doc = new DOMParser().parseFromString(xml, "text/xml");
    var table = paging.nextElementSibling;
    if (!table || !doc.documentElement || doc.getElementsByTagName("parsererror").length)
      return;
    table.textContent = "";
    var tracks = doc.querySelectorAll("tracks > track");
    for (var i = 0; i < tracks.length; ++i) {
      var track = tracks[i], row = element("tr"), cell = element("td");
      var artists = track.querySelectorAll("artists > artist");
      var names = [];
      for (var a = 0; a < artists.length; ++a)
        names.push(artists[a].getAttribute("name"));
      if (!names.length)
        names.push(track.getAttribute("artist"));
      for (var n = 0; n < names.length; ++n) {
        if (n)
          cell.appendChild(document.createTextNode(" / "));
        cell.appendChild(element("a", {"class": "command", href: "tavrin-cmd:ShowArtist?a=" + encodeURIComponent(names[n])},
                                 names[n]));
      }
      cell.appendChild(document.createTextNode(" - "));
      cell.appendChild(element("a", {"class": "call", href: "#", role: "button", "data-member": "ShowTrack",
                                     "data-number": track.getAttribute("id")}, track.getAttribute("title")));
      row.appendChild(cell);
      row.appendChild(element("td", {"class": "when", title: track.getAttribute("datetimeexact")},
                              track.getAttribute("datetime")));
      table.appendChild(row);
    }
    paging.textContent = "";
    var items = doc.querySelectorAll("page-navigation > item");
    for (var k = 0; k < items.length; ++k) {
      var item = items[k], name = item.getAttribute("name");
      if (item.getAttribute("type") === "2")
        paging.appendChild(element("span", {"class": "gap"}, name));
      else if (item.getAttribute("is-active") === "1")
        paging.appendChild(element("span", {"class": "current"}, name));
      else
        paging.appendChild(element("a", {"class": "page", href: "#", role: "button", "data-page": item.getAttribute("id")},
                                   name));
    }
  }
  document.addEventListener("click", function (event) {
    var link = event.target.closest ? event.target.closest("p.paging a.page[data-page]") : null;
    if (!link)
      return;
    event.preventDefault();
    var paging = link.parentNode, external = window.external;
    var page = parseInt(link.getAttribute("data-page"), 10), size = parseInt(paging.getAttribute("data-page-size"), 10);
    var done = function (xml) { showPage(paging, xml); };
    if (!external)
      return;
    if (paging.getAttribute("data-link-type") === "2" && typeof external.MIBXML_GetLastPlayedTracks === "function")
      external.MIBXML_GetLastPlayedTracks(page, size, done);
    else if (paging.getAttribute("data-link-type") === "5" && typeof external.MIB_GetPlayedTracksForPeriod === "function")
      external.MIB_GetPlayedTracksForPeriod(parseInt(paging.getAttribute("data-period"), 10), page, size, done);
  });
})();
