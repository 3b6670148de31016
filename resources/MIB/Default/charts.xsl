<?xml version="1.0" encoding="UTF-8"?>
<!-- What the chart, played-tracks and start pages of the Default skin share: the ranked rows with their bars,
     the track rows with their artists, the play figures of a period, the pictures and the page navigation. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>

  <xsl:variable name="T_042">Plays</xsl:variable>
  <xsl:variable name="T_043">Different artists</xsl:variable>
  <xsl:variable name="T_044">Different tracks</xsl:variable>
  <xsl:variable name="T_045">Recently Played</xsl:variable>
  <xsl:variable name="T_046">Top Artists This Week</xsl:variable>
  <xsl:variable name="T_047">Recently Added Albums</xsl:variable>
  <xsl:variable name="T_048">Rarely Played Albums</xsl:variable>
  <xsl:variable name="T_049">Artists</xsl:variable>
  <xsl:variable name="T_050">Genres</xsl:variable>
  <xsl:variable name="T_051">Last Played Tracks</xsl:variable>
  <xsl:variable name="T_052">Statistics</xsl:variable>
  <xsl:variable name="T_053">Page</xsl:variable>

  <!-- The artists of a track or artist row, each a link. -->
  <xsl:template name="row-artists">
    <xsl:param name="fallback"/>
    <xsl:choose>
      <xsl:when test="artists/artist">
        <xsl:for-each select="artists/artist">
          <xsl:if test="position() &gt; 1"> / </xsl:if>
          <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="artist-link"><xsl:with-param name="name" select="$fallback"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A track title that opens the track's page. -->
  <xsl:template name="track-title">
    <xsl:call-template name="call-button">
      <xsl:with-param name="member" select="'ShowTrack'"/>
      <xsl:with-param name="number" select="@id"/>
      <xsl:with-param name="caption" select="@title"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="bar">
    <td class="count"><xsl:value-of select="@playcounter"/></td>
    <td><progress class="bar" max="120" value="{@width}"></progress></td>
  </xsl:template>

  <!-- The ranked rows of a chart: artists, albums or tracks, by what the rows hold. -->
  <xsl:template name="chart-rows">
    <table class="chart">
      <xsl:for-each select="tracks/track">
        <tr>
          <td class="rank"><xsl:value-of select="@rank"/></td>
          <td>
            <xsl:choose>
              <xsl:when test="@album-id">
                <xsl:call-template name="command-link">
                  <xsl:with-param name="member" select="'ShowAlbumLink'"/>
                  <xsl:with-param name="argument" select="@album-id"/>
                  <xsl:with-param name="text" select="@album"/>
                </xsl:call-template>
              </xsl:when>
              <xsl:when test="@id">
                <xsl:call-template name="row-artists"><xsl:with-param name="fallback" select="@artist"/></xsl:call-template>
                <xsl:text> - </xsl:text>
                <xsl:call-template name="track-title"/>
              </xsl:when>
              <xsl:otherwise>
                <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template>
              </xsl:otherwise>
            </xsl:choose>
          </td>
          <xsl:call-template name="bar"/>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <!-- The plays of a list of played tracks, newest first. -->
  <xsl:template name="played-rows">
    <table class="chart">
      <xsl:for-each select="tracks/track">
        <tr>
          <td><xsl:call-template name="row-artists"><xsl:with-param name="fallback" select="@artist"/></xsl:call-template>
            <xsl:text> - </xsl:text><xsl:call-template name="track-title"/></td>
          <td class="when" title="{@datetimeexact}"><xsl:value-of select="@datetime"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="weekly-data">
    <p class="figures">
      <xsl:value-of select="$T_043"/>: <xsl:value-of select="@unique-artists"/>
      <xsl:text> · </xsl:text><xsl:value-of select="$T_044"/>: <xsl:value-of select="@total-tracks"/>
      <xsl:text> · </xsl:text><xsl:value-of select="$T_042"/>: <xsl:value-of select="@total-plays"/>
    </p>
  </xsl:template>

  <!-- The pictures of the listed artists or albums; an empty file name shows nothing. -->
  <xsl:template name="images">
    <xsl:param name="images"/>
    <div class="images">
      <xsl:for-each select="$images[string(@filename) != '']">
        <xsl:choose>
          <xsl:when test="@album-id">
            <a class="command" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @album-id)}" title="{@album}">
              <xsl:call-template name="picture">
                <xsl:with-param name="path" select="@filename"/>
                <xsl:with-param name="class" select="'thumb'"/>
              </xsl:call-template>
            </a>
          </xsl:when>
          <xsl:otherwise>
            <span title="{@artist}">
              <xsl:call-template name="picture">
                <xsl:with-param name="path" select="@filename"/>
                <xsl:with-param name="class" select="'thumb'"/>
              </xsl:call-template>
            </span>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
    </div>
  </xsl:template>

  <!-- The page navigation: each item a button that asks the page's script for that page. -->
  <xsl:template match="page-navigation">
    <xsl:if test="@total &gt; 1">
      <!-- The page's script asks the program for another page of the list (as many a page as the program
           shows: 10 albums, 50 of the others) and puts its entries in place. -->
      <p class="paging" data-link-type="{@link-type}" data-period="{/played-tracks/@period}">
        <xsl:attribute name="data-page-size">
          <xsl:choose><xsl:when test="@link-type = 6">10</xsl:when><xsl:otherwise>50</xsl:otherwise></xsl:choose>
        </xsl:attribute>
        <xsl:for-each select="item">
          <xsl:choose>
            <xsl:when test="@type = 2"><span class="gap"><xsl:value-of select="@name"/></span></xsl:when>
            <xsl:when test="@is-active = 1"><span class="current"><xsl:value-of select="@name"/></span></xsl:when>
            <xsl:otherwise>
              <a class="page" href="#" role="button" data-page="{@id}"><xsl:value-of select="@name"/></a>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- A chart page. -->
  <xsl:template match="/chart">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="tracks/@title"/>
      <xsl:with-param name="body">
        <xsl:call-template name="images"><xsl:with-param name="images" select="images/image"/></xsl:call-template>
        <xsl:apply-templates select="page-navigation"/>
        <xsl:choose>
          <xsl:when test="tracks/track/@datetime"><xsl:call-template name="played-rows"/></xsl:when>
          <xsl:otherwise><xsl:call-template name="chart-rows"/></xsl:otherwise>
        </xsl:choose>
        <xsl:apply-templates select="weekly-data"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
