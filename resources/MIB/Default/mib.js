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

  // Another page of a list: the program answers the page's XML, whose entries and navigation replace those shown
  // (the same rows and links the templates write).
  function element(name, attributes, text) {
    var e = document.createElement(name);
    for (var key in attributes)
      e.setAttribute(key, attributes[key]);
    if (text !== undefined)
      e.textContent = text;
    return e;
  }
  function command(member, argument, text) {
    return element("a", {"class": "command", href: "tavrin-cmd:" + member + "?a=" + encodeURIComponent(argument)}, text);
  }
  function count(text) {
    return element("td", {"class": "count"}, text);
  }
  // A track's artists, each a link, then its title that opens the track's page.
  function trackCell(entry, id) {
    var cell = element("td"), artists = entry.querySelectorAll("artists > artist"), names = [];
    for (var a = 0; a < artists.length; ++a)
      names.push(artists[a].getAttribute("name"));
    if (!names.length)
      names.push(entry.getAttribute("artist"));
    for (var n = 0; n < names.length; ++n) {
      if (n)
        cell.appendChild(document.createTextNode(" / "));
      cell.appendChild(command("ShowArtist", names[n], names[n]));
    }
    cell.appendChild(document.createTextNode(" - "));
    cell.appendChild(element("a", {"class": "call", href: "#", role: "button", "data-member": "ShowTrack",
                                   "data-number": id}, entry.getAttribute("title")));
    return cell;
  }
  function rankingRow(member, first) {
    return function (entry, i) {
      var row = element("tr");
      row.appendChild(element("td", {"class": "rank"}, String(first + i + 1)));
      var cell = element("td");
      cell.appendChild(command(member, entry.getAttribute("name"), entry.getAttribute("name")));
      row.appendChild(cell);
      row.appendChild(count(entry.getAttribute("items")));
      return row;
    };
  }
  function favouriteRow(member) {
    return function (entry) {
      var row = element("tr"), cell = element("td");
      cell.appendChild(command(member, entry.getAttribute("name"), entry.getAttribute("name")));
      row.appendChild(cell);
      row.appendChild(count(entry.getAttribute("rating")));
      row.appendChild(count(entry.getAttribute("plays")));
      return row;
    };
  }
  // By the navigation's link type: the member that answers another page, the entries of its XML and the element
  // of each entry.
  function lists(first) {
    return {
      "2": {member: "MIBXML_GetLastPlayedTracks", entries: "tracks > track", make: playRow},
      "5": {member: "MIB_GetPlayedTracksForPeriod", entries: "tracks > track", make: playRow},
      "3": {member: "MIBXML_GetMostPlayed", entries: "MostPlayed > item", make: function (entry) {
        var row = element("tr");
        if (entry.getAttribute("available") === "0")
          row.setAttribute("class", "unavailable");
        row.appendChild(trackCell(entry, entry.getAttribute("dbid")));
        row.appendChild(count(entry.getAttribute("times")));
        row.appendChild(count(entry.getAttribute("rating")));
        return row;
      }},
      "6": {member: "MIBXML_GetRecentAlbums", entries: "recent-albums > album", make: function (entry) {
        var card = element("a", {"class": "album command", href: "tavrin-cmd:ShowAlbumLink?a=" + entry.getAttribute("album-id")});
        if (entry.getAttribute("picture"))
          card.appendChild(element("img", {"class": "cover", alt: "", src: "tavrin-page://" + encodeURI(entry.getAttribute("picture"))}));
        card.appendChild(element("span", {}, entry.getAttribute("title")));
        card.appendChild(element("span", {"class": "unavailable"}, entry.getAttribute("artist")));
        card.appendChild(element("span", {"class": "unavailable"}, entry.getAttribute("added")));
        return card;
      }},
      "0": {member: "MIBXML_GetFavouriteArtists", entries: "FavouriteArtists > Artist", make: favouriteRow("ShowArtist")},
      "1": {member: "MIB_GetFavouriteGenres", entries: "FavouriteGenres > Genre", make: favouriteRow("ShowGenre")},
      "7": {member: "MIB_GetTopArtists", entries: "TopArtists > Artist", make: rankingRow("ShowArtist", first)},
      "4": {member: "MIB_GetMostPlayedArtists", entries: "most-played-artists > artist", make: rankingRow("ShowArtist", first)}
    };
  }
  function playRow(track) {
    var row = element("tr");
    row.appendChild(trackCell(track, track.getAttribute("id")));
    row.appendChild(element("td", {"class": "when", title: track.getAttribute("datetimeexact")},
                            track.getAttribute("datetime")));
    return row;
  }
  function showPage(paging, list, xml) {
    var doc = new DOMParser().parseFromString(xml, "text/xml");
    var rows = paging.nextElementSibling;
    if (!rows || !doc.documentElement || doc.getElementsByTagName("parsererror").length)
      return;
    rows.textContent = "";
    var entries = doc.querySelectorAll(list.entries);
    for (var i = 0; i < entries.length; ++i)
      rows.appendChild(list.make(entries[i], i));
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
  // The artist page's tabs: the program answers one of the artist's further pages, whose entries are written below
  // the tabs as text and links of the page's own kinds.
  function textOf(entry, name) {
    var e = entry.querySelector(name);
    return e ? e.textContent : "";
  }
  function tableOf(entries, make) {
    var table = element("table", {"class": "chart"});
    for (var i = 0; i < entries.length; ++i)
      table.appendChild(make(entries[i]));
    return table;
  }
  function trackOnAlbum(entry) {
    var row = element("tr");
    row.appendChild(trackCell(entry, entry.getAttribute("dbid")));
    var album = element("td");
    album.appendChild(command("ShowAlbumLink", entry.getAttribute("dblink"), entry.getAttribute("album")));
    row.appendChild(album);
    row.appendChild(element("td", {"class": "when"}, entry.getAttribute("year")));
    return row;
  }
  var artistTabs = {
    MIBXML_GetArtistDiscography: function (doc, box) {
      box.appendChild(tableOf(doc.querySelectorAll("Discography > DiscographyItem"), function (item) {
        var row = element("tr"), name = item.querySelector("Name"), cell = element("td");
        cell.appendChild(command("ShowAlbumLink", name ? name.getAttribute("dblink") : "", name ? name.textContent : ""));
        row.appendChild(cell);
        row.appendChild(element("td", {"class": "when"}, textOf(item, "Year")));
        row.appendChild(element("td", {}, textOf(item, "Label")));
        row.appendChild(count(textOf(item, "Rating")));
        return row;
      }));
    },
    MIBXML_GetArtistRelations: function (doc, box) {
      var list = element("ul", {"class": "relations"}), relations = doc.querySelectorAll("Relations > Relation");
      for (var i = 0; i < relations.length; ++i) {
        var item = element("li", {"class": "type" + relations[i].getAttribute("type")});
        item.appendChild(command("ShowArtist", relations[i].getAttribute("artist"), relations[i].getAttribute("artist")));
        list.appendChild(item);
      }
      box.appendChild(list);
    },
    MIBXML_GetArtistAppearances: function (doc, box, tabs) {
      box.appendChild(tableOf(doc.querySelectorAll("Apperances > Apperance"), trackOnAlbum));
      box.appendChild(element("h3", {}, tabs.getAttribute("data-secondary")));
      box.appendChild(tableOf(doc.querySelectorAll("Secondaries > Secondary"), trackOnAlbum));
    },
    MIBXML_GetArtistRemixes: function (doc, box, tabs) {
      box.appendChild(tableOf(doc.querySelectorAll("OwnRemixes Remix"), trackOnAlbum));
      box.appendChild(element("h3", {}, tabs.getAttribute("data-others")));
      box.appendChild(tableOf(doc.querySelectorAll("OtherRemixes Remix"), trackOnAlbum));
    },
    // The videos table: links to the videos' watch pages, which open outside the program.
    MIBXML_GetVideos: function (doc, box) {
      var table = element("table", {"class": "videos"}), links = doc.querySelectorAll("a.video"), row = null;
      for (var i = 0; i < links.length; ++i) {
        var href = links[i].getAttribute("href") || "";
        if (!/^https?:\/\//i.test(href))
          continue;
        if (!row || row.children.length === 2)
          row = table.appendChild(element("tr"));
        var cell = element("td");
        cell.appendChild(element("a", {"class": "video", href: href}, links[i].textContent));
        row.appendChild(cell);
      }
      box.appendChild(table);
    }
  };
  document.addEventListener("click", function (event) {
    var tab = event.target.closest ? event.target.closest("div.artist-tabs a.tab[data-member]") : null;
    if (!tab)
      return;
    event.preventDefault();
    var tabs = tab.closest("div.artist-tabs"), member = tab.getAttribute("data-member"), external = window.external;
    var show = artistTabs[member];
    if (!external || !show || typeof external[member] !== "function")
      return;
    external[member](tabs.getAttribute("data-artist"), function (answer) {
      var box = tabs.querySelector("div.tab-content");
      var doc = new DOMParser().parseFromString(answer || "", member === "MIBXML_GetVideos" ? "text/html" : "text/xml");
      if (!box || !doc.documentElement || doc.getElementsByTagName("parsererror").length)
        return;
      box.textContent = "";
      var current = tabs.querySelectorAll("a.tab");
      for (var i = 0; i < current.length; ++i)
        current[i].classList.toggle("current", current[i] === tab);
      show(doc, box, tabs);
    });
  });

  document.addEventListener("click", function (event) {
    var link = event.target.closest ? event.target.closest("p.paging a.page[data-page]") : null;
    if (!link)
      return;
    event.preventDefault();
    var paging = link.parentNode, external = window.external;
    var page = parseInt(link.getAttribute("data-page"), 10), size = parseInt(paging.getAttribute("data-page-size"), 10);
    var list = lists((page - 1) * size)[paging.getAttribute("data-link-type")];
    if (!external || !list || typeof external[list.member] !== "function")
      return;
    var done = function (xml) { showPage(paging, list, xml); };
    if (list.member === "MIB_GetPlayedTracksForPeriod")
      external[list.member](parseInt(paging.getAttribute("data-period"), 10), page, size, done);
    else
      external[list.member](page, size, done);
  });
})();
